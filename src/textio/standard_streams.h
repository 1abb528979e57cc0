#pragma once

#include <QString>

namespace lexiweave {

// Takes the place of any of descriptors 0, 1 and 2 that the program was
// started without, before anything else can open a file there: a result
// meant for standard output must never land in some other file. The stand-in
// refuses the use it was meant for (reading standard input, writing the
// outputs), so using a closed stream fails with "Bad file descriptor".
void guardStandardDescriptors();

// Text as UTF-8 on standard output: false, with errno set, when it could
// not all be written; and on standard error.
bool printToStandardOutput(const QString &text);
void printToStandardError(const QString &text);

} // namespace lexiweave
