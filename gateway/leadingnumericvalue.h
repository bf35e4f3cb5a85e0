#pragma once

#include <QStringView>

// The number that text starts with: blanks, tabs and line feeds are skipped wherever they
// stand; then a sign, digits, a fraction after a full stop (whatever the locale) and an
// exponent are read up to the first character that cannot continue the number. No digits read
// as 0. The receive path reads event codes with it, so a field 1 of "1001.0" is code 1001.
double LeadingNumericValue(QStringView text);
