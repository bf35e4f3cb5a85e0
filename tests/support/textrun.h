#pragma once

#include <QString>

// A text of n times the character c, for lines of a chosen length.
inline QString run(int n, char c = 'a')
{
    return QString(n, QChar::fromLatin1(c));
}
