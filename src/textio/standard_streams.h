#pragma once

#include <QString>

struct stat;

namespace lexiweave {

// Takes the place of any of descriptors 0, 1 and 2 that the program was
// started without, before anything else can open a file there: a result
// meant for standard output must never land in some other file. The stand-in
// refuses the use it was meant for (reading standard input, writing the
// outputs), so using a closed stream fails with "Bad file descriptor".
void guardStandardDescriptors();

// True when the argument names standard input: "-", or a name of the same
// pipe, terminal or device (/dev/stdin, /proc/self/fd/0). A regular file can
// be read again by its name, so it does not count.
bool namesStandardInput(const QString &argument);

// The status of what a FILE argument names, standard input for "-"; false
// when there is none.
bool inputStatus(const QString &argument, struct stat &status);

} // namespace lexiweave
