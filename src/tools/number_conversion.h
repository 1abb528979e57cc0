#pragma once

#include <QStringView>

namespace lexiweave {

// The whole number in a typed answer: blanks around it are ignored, then an
// optional sign and decimal digits with an optional fractional part, which is
// rounded to the nearest whole number (an exact half to the even neighbour).
// Anything else, or a value outside the signed 32-bit range, throws Failure.
qint32 convertToWholeNumber(QStringView answer);

// Writes the decimal digits of `value` so that they end just before `end`
// (room for 20 is always enough); returns where they begin. No string is
// made: line numbers and positions are written once per line.
char16_t *decimalDigitsBefore(char16_t *end, quint64 value);

} // namespace lexiweave
