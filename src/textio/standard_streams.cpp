#include "textio/standard_streams.h"

#include "textio/native_arguments.h"

#include <fcntl.h>
#include <sys/stat.h>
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

bool namesStandardInput(const QString &argument)
{
    if (argument == u"-")
        return true;
    struct stat named, input;
    return ::stat(nativeName(argument).constData(), &named) == 0 && ::fstat(STDIN_FILENO, &input) == 0
        && !S_ISREG(named.st_mode) && named.st_dev == input.st_dev && named.st_ino == input.st_ino;
}

bool inputStatus(const QString &argument, struct stat &status)
{
    const int found = argument == u"-" ? ::fstat(STDIN_FILENO, &status) : ::stat(nativeName(argument).constData(), &status);
    return found == 0;
}

} // namespace lexiweave
