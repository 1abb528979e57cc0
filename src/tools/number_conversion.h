#pragma once

#include <QStringView>

namespace lexiweave {

// The whole number in a typed answer: blanks around it are ignored, then an
// optional sign and decimal digits with an optional fractional part, which is
// rounded to the nearest whole number (an exact half to the even neighbour).
// Anything else, or a value outside the signed 32-bit range, throws Failure.
qint32 convertToWholeNumber(QStringView answer);

} // namespace lexiweave
