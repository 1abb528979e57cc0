#include "common/process_group.h"

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#endif

namespace lexiweave {

bool processGroupLives(pid_t group)
{
    return group > 0 && (::kill(-group, 0) == 0 || errno == EPERM);
}

bool awaitProcessGroupEnd(pid_t group, std::chrono::milliseconds within)
{
    const std::chrono::milliseconds step(20);
    const timespec tick = {0, long(std::chrono::nanoseconds(step).count())};
    for (auto waited = std::chrono::milliseconds(0); processGroupLives(group); waited += step) {
        if (waited >= within)
            return false;
        ::nanosleep(&tick, nullptr);
    }
    return true;
}

void endProcessGroup(pid_t group, std::chrono::milliseconds gracePeriod)
{
    if (!processGroupLives(group))
        return;
    ::kill(-group, SIGTERM);
    if (!awaitProcessGroupEnd(group, gracePeriod))
        ::kill(-group, SIGKILL);
}

#ifdef Q_OS_LINUX

namespace {

// All but `kept`: the starter's pipes end with the program, not with the watcher.
void closeAllBut(int kept)
{
    if (kept > 0 && ::close_range(0, unsigned(kept) - 1, 0) == 0 && ::close_range(unsigned(kept) + 1, ~0U, 0) == 0)
        return;
    rlimit limit = {};
    const int highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? int(limit.rlim_cur) : 65536;
    for (int handle = 0; handle < highest; ++handle) {
        if (handle != kept)
            ::close(handle);
    }
}

} // namespace

void leaveGroupWatcher(std::chrono::milliseconds gracePeriod)
{
    // _Fork, not fork: no fork handlers run in memory shared with the starter.
    const pid_t program = ::getpid();
    const pid_t between = ::_Fork();
    if (between < 0)
        return; // the program runs without a watcher, as it would have
    if (between > 0) {
        int status = 0;
        while (::waitpid(between, &status, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    // Opened before the program can have ended: its number cannot have gone
    // to another process yet. Its parent ends at once, so that no process of
    // ours is the watcher's parent.
    const int programHandle = int(::syscall(SYS_pidfd_open, program, 0));
    if (programHandle < 0 || ::_Fork() != 0)
        ::_exit(0);
    ::setpgid(0, 0);
    closeAllBut(programHandle);
    pollfd ended = {programHandle, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    endProcessGroup(program, gracePeriod);
    ::_exit(0);
}

#else

void leaveGroupWatcher(std::chrono::milliseconds) {}

#endif

} // namespace lexiweave
