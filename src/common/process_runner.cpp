#include "common/process_runner.h"

#include "common/process_group.h"
#include "common/termination_signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QProcess>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace lexiweave {

namespace {

// Notices the application being asked to quit (the window closing) while
// the wait runs inside one of its handlers: the main loop cannot end before
// the wait does.
class QuitWatch : public QObject
{
public:
    QuitWatch()
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

    bool quitAsked() const { return m_quitAsked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            m_quitAsked = true;
        return false;
    }

private:
    bool m_quitAsked = false;
};

void keepEnd(QByteArray &kept, const QByteArray &more)
{
    kept.append(more);
    if (kept.size() > KeptErrorOutputBytes)
        kept.remove(0, kept.size() - KeptErrorOutputBytes);
}

#ifdef Q_OS_UNIX
// The program leads a process group of its own, so that whatever it starts
// can be ended with it.
void signalGroup(pid_t leader, int signalNumber)
{
    if (leader > 0 && ::kill(-leader, signalNumber) != 0)
        ::kill(leader, signalNumber);
}
#endif

// Asks first (SIGTERM lets a converter remove what it wrote), then kills
// whatever is left of the program's group after the grace period, also
// when the program itself has ended meanwhile.
void endProgram(QProcess &process, qint64 leader)
{
#ifdef Q_OS_UNIX
    const QDeadlineTimer grace(EndingGracePeriod);
    signalGroup(pid_t(leader), SIGTERM);
    process.waitForFinished(int(grace.remainingTime()));
    if (!awaitProcessGroupEnd(pid_t(leader), std::chrono::milliseconds(grace.remainingTime())))
        signalGroup(pid_t(leader), SIGKILL);
#else
    Q_UNUSED(leader)
    process.kill();
#endif
    process.waitForFinished(-1);
}

std::optional<ProcessEnd::How> reasonToEnd(const QuitWatch &quitWatch, const QDeadlineTimer &deadline)
{
    if (quitWatch.quitAsked() || heldTerminationSignal() != 0)
        return ProcessEnd::How::Stopped;
    if (deadline.hasExpired())
        return ProcessEnd::How::TimedOut;
    return std::nullopt;
}

} // namespace

int normalisedWindowStyle(std::optional<int> windowStyle)
{
    const int minimisedWithoutFocus = 6;
    if (!windowStyle || *windowStyle < 0 || *windowStyle > minimisedWithoutFocus)
        return minimisedWithoutFocus;
    return *windowStyle;
}

ProcessEnd RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                      const WaitAWhile &waitAWhile, std::optional<int> windowStyle,
                      std::optional<std::chrono::milliseconds> timeLimit)
{
    ProcessEnd end;
    const int showCommand = normalisedWindowStyle(windowStyle);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    // Nothing the program prints reaches our output or the result; only the
    // end of its error output is kept, for the report.
    process.setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                     [&] { keepEnd(end.errorOutput, process.readAllStandardError()); });
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([showCommand](QProcess::CreateProcessArguments *args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = WORD(showCommand);
    });
#else
    Q_UNUSED(showCommand)
#endif
#ifdef Q_OS_UNIX
    const pid_t us = ::getpid();
    process.setChildProcessModifier([us] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        // Killed with us, should we die without ending it (SIGKILL).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != us)
            ::_exit(127);
        leaveGroupWatcher(EndingGracePeriod);
#else
        Q_UNUSED(us)
#endif
    });
#endif

    const QuitWatch quitWatch;
    if (heldTerminationSignal() != 0) {
        end.how = ProcessEnd::How::Stopped;
        return end;
    }
    process.start();
    if (!process.waitForStarted(-1)) {
        end.code = RunAndWaitStartFailed + int(process.error());
        return end;
    }
    process.closeWriteChannel(); // a program that reads its input sees the end at once
    const qint64 leader = process.processId(); // forgotten by QProcess once it has ended

    // Polled a pass at a time, so that the time limit, a quit and a held
    // signal are seen while the caller waits its own way.
    const QDeadlineTimer deadline = timeLimit ? QDeadlineTimer(*timeLimit) : QDeadlineTimer(QDeadlineTimer::Forever);
    std::optional<ProcessEnd::How> cutShort;
    bool running = true;
    while (running && !cutShort) {
        running = process.state() != QProcess::NotRunning;
        waitAWhile(process);
        if (process.state() != QProcess::NotRunning)
            cutShort = reasonToEnd(quitWatch, deadline);
    }
    if (cutShort)
        endProgram(process, leader);
#ifdef Q_OS_UNIX
    else
        endProcessGroup(pid_t(leader), EndingGracePeriod); // what it started goes with it
#endif

    keepEnd(end.errorOutput, process.readAllStandardError());
    if (cutShort)
        end.how = *cutShort;
    else
        end.how = process.exitStatus() == QProcess::CrashExit ? ProcessEnd::How::Crashed : ProcessEnd::How::Exited;
    end.code = process.exitCode();
    return end;
}

} // namespace lexiweave
