#pragma once

#include <QStringView>

// Whether text names name as a whole word, without regard to case: the characters on either
// side of it, if any, are not letters, digits, marks or '_'. An empty name is never named.
bool mentions(QStringView text, QStringView name);
