#include "common/process_runner.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

int normalisedWindowStyle(std::optional<int> windowStyle)
{
    const int minimisedWithoutFocus = 6;
    if (!windowStyle || *windowStyle < 0 || *windowStyle > minimisedWithoutFocus)
        return minimisedWithoutFocus;
    return *windowStyle;
}

int RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
               std::optional<int> windowStyle)
{
    const int showCommand = normalisedWindowStyle(windowStyle);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    // Whatever the program prints goes where ours goes: nothing piles up in memory.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([showCommand](QProcess::CreateProcessArguments *args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = WORD(showCommand);
    });
#else
    Q_UNUSED(showCommand)
#endif

    process.start();
    if (!process.waitForStarted(-1))
        return RunAndWaitStartFailed + int(process.error());
    process.closeWriteChannel(); // a program that reads its input sees the end at once

    // Polled rather than waited for, so that the window repaints and takes
    // commands meanwhile. The state only changes while events are processed.
    bool running = true;
    while (running) {
        running = process.state() != QProcess::NotRunning;
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    return process.exitCode();
}
