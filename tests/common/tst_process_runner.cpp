/*
 * Runs small shell scripts through RunAndWait() and checks how their end is reported: exit status,
 * signal, failed start, time limit or a quitting application. likeTheWindow() is the wait step
 * handed to each call; because it lets events run, timers in a test can act before RunAndWait()
 * has returned. Scripts and tests speak through files in a temporary folder: one that lets a
 * script go on, or process ids by which the test later sees whether the program and its children
 * are gone. The scripts need a Unix shell, and one check reads /proc.
 */
#include "common/process_runner.h"
#include "support/converter_stand_in.h"
#include "support/file_signal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <climits>

using namespace lexiweave;

// How the window waits: its events run between passes of 100 ms.
static void likeTheWindow(QProcess &)
{
    QCoreApplication::processEvents();
    QThread::msleep(100);
}

// RunAndWait with real small programs, started directly with argument lists.
class ProcessRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    void windowStyle_data();
    void windowStyle();
    void howItEnded_data();
    void howItEnded();
    void startFailure_data();
    void startFailure();
    void runsInTheGivenFolder();
    void programThatEndsAtOnceStillSleepsOnce();
    void eventsRunWhileWaiting();
    void errorOutputKeepsItsEnd();
    void standardOutputIsDropped();
    void timeLimitEndsTheProgramAndItsChildren_data();
    void timeLimitEndsTheProgramAndItsChildren();
    void quittingTheApplicationEndsTheProgram();
    void whatItStartedEndsWithIt_data();
    void whatItStartedEndsWithIt();
};

static const QString shell = QStringLiteral("/bin/sh");

void ProcessRunnerTest::windowStyle_data()
{
    QTest::addColumn<std::optional<int>>("given");
    QTest::addColumn<int>("used");

    // A missing value and the values tried outside 0 to 6 become 6; the loop below checks that
    // those inside the range come back unchanged.
    QTest::newRow("missing") << std::optional<int>() << 6;
    QTest::newRow("-1") << std::optional<int>(-1) << 6;
    QTest::newRow("7") << std::optional<int>(7) << 6;
    QTest::newRow("lowest int") << std::optional<int>(INT_MIN) << 6;
    QTest::newRow("highest int") << std::optional<int>(INT_MAX) << 6;
    for (int style = 0; style <= 6; ++style)
        QTest::addRow("%d", style) << std::optional<int>(style) << style;
}

void ProcessRunnerTest::windowStyle()
{
    QFETCH(std::optional<int>, given);
    QFETCH(int, used);
    QCOMPARE(normalisedWindowStyle(given), used);
}

// The meaning of code depends on how: the exit status for Exited, the signal number for Crashed.
// So a program killed by SIGKILL gives Crashed with 9, not the 137 a shell would show.
void ProcessRunnerTest::howItEnded_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<ProcessEnd::How>("how");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("errorOutput");

    // In the row for whole arguments, sh is $0 and $# counts the three after it, giving status 3;
    // a split of "a b" would give 4.
    const auto exited = ProcessEnd::How::Exited;
    QTest::newRow("exit 3") << QStringList{"-c", "exit 3"} << exited << 3 << QByteArray();
    QTest::newRow("exit 0") << QStringList{"-c", "exit 0"} << exited << 0 << QByteArray();
    QTest::newRow("exit 255") << QStringList{"-c", "exit 255"} << exited << 255 << QByteArray();
    // Each argument arrives whole and uninterpreted: no shell splits or expands it.
    QTest::newRow("arguments kept whole") << QStringList{"-c", "exit $#", "sh", "a b", "c;exit 9", "$(exit 8)"}
                                          << exited << 3 << QByteArray();
    QTest::newRow("argument text not run")
        << QStringList{"-c", "[ \"$1\" = '\"; exit 7; \"' ] && exit 5", "sh", "\"; exit 7; \""} << exited << 5
        << QByteArray();
    // cat reads standard input until it ends. An input left open would hold the script here, and
    // exit 4 would not be reached.
    QTest::newRow("input ends at once") << QStringList{"-c", "cat; exit 4"} << exited << 4 << QByteArray();
    QTest::newRow("crash gives the signal") << QStringList{"-c", "kill -KILL $$"} << ProcessEnd::How::Crashed << 9
                                            << QByteArray();
    QTest::newRow("segmentation fault") << QStringList{"-c", "echo half >&2; kill -SEGV $$"}
                                        << ProcessEnd::How::Crashed << 11 << QByteArray("half\n");
    QTest::newRow("waits for a slow program") << QStringList{"-c", "sleep 0.3; exit 6"} << exited << 6 << QByteArray();
    QTest::newRow("error output kept") << QStringList{"-c", "echo 'Dediacrit: no room' >&2; exit 1"} << exited << 1
                                       << QByteArray("Dediacrit: no room\n");
}

void ProcessRunnerTest::howItEnded()
{
    QFETCH(QStringList, arguments);
    QFETCH(ProcessEnd::How, how);
    QFETCH(int, code);
    QFETCH(QByteArray, errorOutput);

    const ProcessEnd end = RunAndWait(shell, arguments, QDir::currentPath(), likeTheWindow);
    QCOMPARE(end.how, how);
    QCOMPARE(end.code, code);
    QCOMPARE(end.errorOutput, errorOutput);
}

void ProcessRunnerTest::startFailure_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("missing program") << QStringLiteral("/nonexistent/folder/program");
    QTest::newRow("not executable") << QStringLiteral("/etc/passwd");
    QTest::newRow("a folder") << QStringLiteral("/tmp");
    QTest::newRow("empty path") << QString();
    // A command line is a file name here, never something a shell would run.
    QTest::newRow("command line text") << QStringLiteral("/bin/sh -c 'exit 0'");
}

void ProcessRunnerTest::startFailure()
{
    QFETCH(QString, program);
    const ProcessEnd end = RunAndWait(program, {}, QDir::currentPath(), likeTheWindow, 0);
    QCOMPARE(end.how, ProcessEnd::How::NotStarted);
    QCOMPARE(end.code, RunAndWaitStartFailed);
    // A negative code cannot be mistaken for an exit status or a signal number, which are 0 or
    // more.
    QVERIFY(end.code < 0);
}

void ProcessRunnerTest::runsInTheGivenFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // pwd -P prints the path with symbolic links resolved, so the other side has to be
    // canonicalPath(): a temporary folder reached through a link would differ otherwise.
    QCOMPARE(RunAndWait(shell, {"-c", "pwd -P > here.txt"}, folder.path(), likeTheWindow, 0).code, 0);
    QFile here(folder.filePath(QStringLiteral("here.txt")));
    QVERIFY(here.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(here.readAll()).trimmed(), QDir(folder.path()).canonicalPath());
}

void ProcessRunnerTest::programThatEndsAtOnceStillSleepsOnce()
{
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RunAndWait(shell, {"-c", "exit 2"}, QDir::currentPath(), likeTheWindow).code, 2);
    QVERIFY2(clock.elapsed() >= 100, qPrintable(QString::number(clock.elapsed())));
}

void ProcessRunnerTest::eventsRunWhileWaiting()
{
    // A timer can only fire while somebody lets events run: here, RunAndWait.
    // The program ends only once the second tick has let it.
    QTemporaryDir folder;
    const QString go = folder.filePath(QStringLiteral("go"));
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        // Opening for writing creates the file go, which the script waits for. If events did not
        // run, it would not appear and the script would not end by itself.
        if (++ticks == 2)
            QFile(go).open(QIODevice::WriteOnly);
    });
    timer.start(10);
    QCOMPARE(RunAndWait(shell, {"-c", shellWaitForFile(go)}, QDir::currentPath(), likeTheWindow).code, 0);
    timer.stop();
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
}

void ProcessRunnerTest::errorOutputKeepsItsEnd()
{
    // Far more than a pipe holds, so that it arrives in many pieces: only
    // the end stays in memory.
    const ProcessEnd end = RunAndWait(shell, {"-c", "head -c 1000000 /dev/zero | tr '\\0' a >&2; echo ' the end' >&2"},
                                      QDir::currentPath(), likeTheWindow);
    QCOMPARE(end.how, ProcessEnd::How::Exited);
    // The script writes 1,000,000 letters and 9 more bytes, 1,000,009 in all. The exact size shows
    // that the limit is both filled and kept, and the ending shows that the last bytes were not
    // the ones dropped.
    QCOMPARE(end.errorOutput.size(), KeptErrorOutputBytes);
    QVERIFY(end.errorOutput.endsWith("aaa the end\n"));
}

void ProcessRunnerTest::standardOutputIsDropped()
{
    // What the program prints goes nowhere: not into our standard output,
    // nor kept with the error output.
    const ProcessEnd end = RunAndWait(shell, {"-c", "echo chatter; [ /proc/$$/fd/1 -ef /dev/null ] || exit 1"},
                                      QDir::currentPath(), likeTheWindow);
    QCOMPARE(end.how, ProcessEnd::How::Exited);
    // The script gives 0 just when its descriptor 1 is the same file as /dev/null, so the code
    // checks the redirection itself, and the empty errorOutput checks that chatter was not mixed
    // in.
    QCOMPARE(end.code, 0);
    QCOMPARE(end.errorOutput, QByteArray());
}

void ProcessRunnerTest::timeLimitEndsTheProgramAndItsChildren_data()
{
    QTest::addColumn<QString>("beforeWaiting");
    QTest::addColumn<QString>("child");
    // True where the program must leave its .ended file, the sign that it acted on the polite
    // request; with SIGTERM ignored no such file may exist.
    QTest::addColumn<bool>("askedToEnd");

    const QString sleeper = QStringLiteral("sleep 600");
    QTest::newRow("ends when asked") << QString() << sleeper << true;
    // Killed once the grace period is over, children included.
    QTest::newRow("ignores SIGTERM") << QStringLiteral("trap '' TERM") << sleeper << false;
    // Outlives its parent's polite end, not the kill of the group.
    QTest::newRow("only its child ignores SIGTERM") << QString() << QStringLiteral("sh -c \"trap '' TERM; exec sleep 600\"")
                                                    << true;
}

void ProcessRunnerTest::timeLimitEndsTheProgramAndItsChildren()
{
    QFETCH(QString, beforeWaiting);
    QFETCH(QString, child);
    QFETCH(bool, askedToEnd);
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    const ProcessEnd end = RunAndWait(shell, {"-c", hangingConverterScript(pidFile, beforeWaiting, child)},
                                      folder.path(), likeTheWindow, 0, std::chrono::milliseconds(300));
    QCOMPARE(end.how, ProcessEnd::How::TimedOut);
    // A real id is required first, since the checks that nothing runs would mean little for an id
    // that was not written. The program itself must be gone on return, so its check has no retry.
    QVERIFY(processIdIn(pidFile) > 0);
    QCOMPARE(QFile::exists(pidFile + QStringLiteral(".ended")), askedToEnd);
    QVERIFY(!processRuns(processIdIn(pidFile)));
    // A child dies of the signal its group was sent a moment ago.
    QTRY_VERIFY(!processRuns(processIdIn(pidFile + QStringLiteral(".child"))));
}

void ProcessRunnerTest::quittingTheApplicationEndsTheProgram()
{
    // The window's close asks the application to quit while the wait runs
    // inside one of its handlers; the wait ends the program and returns.
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    ProcessEnd end;
    QTimer quitOnceStarted;
    // Quitting waits until the script has written its id; an earlier quit would test a program
    // that had not got going.
    connect(&quitOnceStarted, &QTimer::timeout, [&] {
        if (processIdIn(pidFile) > 0)
            QCoreApplication::quit();
    });
    // RunAndWait() is called from a timer so that it runs inside exec(). quit() then has an event
    // loop to end, and exec() returns after this handler, when end is filled in.
    QTimer::singleShot(0, [&] {
        quitOnceStarted.start(10);
        end = RunAndWait(shell, {"-c", hangingConverterScript(pidFile)}, folder.path(), likeTheWindow);
        quitOnceStarted.stop();
    });
    QCoreApplication::exec();

    QCOMPARE(end.how, ProcessEnd::How::Stopped);
    QVERIFY(QFile::exists(pidFile + QStringLiteral(".ended")));
    QVERIFY(!processRuns(processIdIn(pidFile)));
    QTRY_VERIFY(!processRuns(processIdIn(pidFile + QStringLiteral(".child"))));
}

void ProcessRunnerTest::whatItStartedEndsWithIt_data()
{
    // Every script has the sleeper's id in child before it exits, or the test could not find it:
    // the shell writes $! itself, waits for the inner shell, or loops until the file has content.
    // In the last row the trap is set before the id is written, so SIGTERM is already ignored by
    // then, and exec keeps the id.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");

    // It ends by itself; what it started in its group does not stay.
    QTest::newRow("exit 0, a child left running") << QStringLiteral("sleep 122 & echo $! > child; exit 0") << 0;
    QTest::newRow("exit 5, a child left running") << QStringLiteral("sleep 122 & echo $! > child; exit 5") << 5;
    QTest::newRow("a grandchild left running")
        << QStringLiteral("sh -c 'sleep 122 & echo $! > child' & wait; exit 0") << 0;
    // Killed after the grace period.
    QTest::newRow("a child that ignores SIGTERM")
        << QStringLiteral("sh -c \"trap '' TERM; echo \\$\\$ > child; exec sleep 122\" & "
                          "while [ ! -s child ]; do sleep 0.01; done; exit 0")
        << 0;
}

void ProcessRunnerTest::whatItStartedEndsWithIt()
{
    QFETCH(QString, script);
    QFETCH(int, code);

    QTemporaryDir folder;
    const ProcessEnd end = RunAndWait(shell, {"-c", script}, folder.path(), likeTheWindow);
    QCOMPARE(end.how, ProcessEnd::How::Exited);
    QCOMPARE(end.code, code);
    const qint64 child = processIdIn(folder.filePath(QStringLiteral("child")));
    QVERIFY(child > 0);
    // The sleeper would run for 122 s, far beyond the 5 s that QTRY_VERIFY allows, so the check
    // cannot pass by the child ending on its own.
    QTRY_VERIFY(!processRuns(child));
}

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "tst_process_runner.moc"
