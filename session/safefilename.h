#pragma once

#include <QString>
#include <QStringView>

// A name that a gateway or the user chose (a channel, a host) as one file or folder name that
// is safe on any file system: letters, digits, blanks, '-', '_' and '.' stay; every other
// character is written as '%' and the hex of its UTF-8 bytes (a lone surrogate as "%u" and its
// code), and so is a '.' or blank that leads or ends the name and the first letter of a name
// that file systems reserve (CON, NUL, COM1 and the like, alone or before a '.'). So a name
// never leaves its folder ("..", "a/b"), and different names give different results. The
// empty name is "(unnamed)", which no other name gives. A name whose result would be longer
// than maxBytes of UTF-8 is cut there and ends in '~' and a hash of the whole name.
QString safeFileName(QStringView name);

inline constexpr qsizetype maxFileNameBytes = 200;
