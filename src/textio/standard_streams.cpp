#include "textio/standard_streams.h"

#include "common/file_replacement.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace lexiweave {

void guardStandardDescriptors()
{
    for (int handle = STDIN_FILENO; handle <= STDERR_FILENO; ++handle) {
        if (::fcntl(handle, F_GETFD) != -1)
            continue;
        // open() takes the lowest free descriptor: this one.
        const int refused = handle == STDIN_FILENO ? O_WRONLY : O_RDONLY;
        if (::open("/dev/null", refused) != handle)
            ::_exit(1); // cannot even say so: there is nowhere to say it
    }
}

bool printToStandardOutput(const QString &text)
{
    return writeAllTo(STDOUT_FILENO, text.toUtf8());
}

void printToStandardError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace lexiweave
