#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace lexiweave {

// What RunAndWait gives as the code, without any message, when the program
// cannot be started at all: the start failure's number
// (QProcess::FailedToStart, 0) plus hexadecimal 80040000 taken as a signed
// 32-bit number.
inline constexpr int RunAndWaitStartFailed = -2147221504;

// How long a program that is being ended may take before it is killed.
inline constexpr std::chrono::milliseconds EndingGracePeriod{2000};

// The most of the program's standard error that is kept: its end.
inline constexpr qsizetype KeptErrorOutputBytes = 4096;

// How a program run by RunAndWait came to an end.
struct ProcessEnd
{
    enum class How {
        NotStarted, // could not be started at all
        Exited,     // ended by itself with `code`
        Crashed,    // ended by a signal (`code`) it did not ask for
        TimedOut,   // ran past the time limit and was ended
        Stopped,    // was ended because this program is ending (window closed, termination signal)
    };

    How how = How::NotStarted;
    // The exit code; after a crash the signal, as Qt reports it; when it
    // was not started, RunAndWaitStartFailed plus the failure's number.
    int code = 0;
    // The end of what the program wrote to its standard error, at most
    // KeptErrorOutputBytes; what it writes to its standard output is dropped.
    QByteArray errorOutput;
};

// The window-show command actually used: 0 (hidden) to 6 (minimised without
// focus) as given; missing, negative or above 6 gives 6.
int normalisedWindowStyle(std::optional<int> windowStyle);

// Starts `program` directly (never through a shell) with `arguments` and
// `workingFolder` as its working directory, then waits for it to end, a pass
// of `waitAWhile` at a time. The program and everything it started
// are ended (asked first, then killed after EndingGracePeriod) when
// `timeLimit` runs out, when the application is asked to quit, and when a
// termination signal is held (common/termination_signals.h), before this
// call returns. Whatever the program started in its process group is also
// ended when the program ends by itself, and on Linux when this process
// dies, even of SIGKILL (common/process_group.h). A descendant that leaves
// the group (setsid) is its own. `windowStyle` is passed to Windows as the started
// program's window-show command; other platforms have no such command and
// ignore it.
// `waitAWhile` spends each pass of the wait, about 100 ms: the caller's way
// of waiting (the window lets its events run and sleeps).
using WaitAWhile = std::function<void(QProcess &process)>;
ProcessEnd RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                      const WaitAWhile &waitAWhile, std::optional<int> windowStyle = std::nullopt,
                      std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

} // namespace lexiweave
