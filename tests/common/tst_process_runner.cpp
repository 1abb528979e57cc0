#include "common/process_runner.h"
#include "support/file_signal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <climits>

// RunAndWait with real small programs, started directly with argument lists.
class ProcessRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    void windowStyle_data();
    void windowStyle();
    void exitCode_data();
    void exitCode();
    void startFailure_data();
    void startFailure();
    void runsInTheGivenFolder();
    void programThatEndsAtOnceStillSleepsOnce();
    void eventsRunWhileWaiting();
};

static const QString shell = QStringLiteral("/bin/sh");

void ProcessRunnerTest::windowStyle_data()
{
    QTest::addColumn<std::optional<int>>("given");
    QTest::addColumn<int>("used");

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

void ProcessRunnerTest::exitCode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("expected");

    QTest::newRow("exit 3") << QStringList{"-c", "exit 3"} << 3;
    QTest::newRow("exit 0") << QStringList{"-c", "exit 0"} << 0;
    QTest::newRow("exit 255") << QStringList{"-c", "exit 255"} << 255;
    // Each argument arrives whole and uninterpreted: no shell splits or expands it.
    QTest::newRow("arguments kept whole") << QStringList{"-c", "exit $#", "sh", "a b", "c;exit 9", "$(exit 8)"} << 3;
    QTest::newRow("argument text not run")
        << QStringList{"-c", "[ \"$1\" = '\"; exit 7; \"' ] && exit 5", "sh", "\"; exit 7; \""} << 5;
    QTest::newRow("input ends at once") << QStringList{"-c", "cat; exit 4"} << 4;
    QTest::newRow("crash gives the signal") << QStringList{"-c", "kill -KILL $$"} << 9;
    QTest::newRow("waits for a slow program") << QStringList{"-c", "sleep 0.3; exit 6"} << 6;
}

void ProcessRunnerTest::exitCode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, expected);
    QCOMPARE(RunAndWait(shell, arguments, QDir::currentPath()), expected);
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
    const int result = RunAndWait(program, {}, QDir::currentPath(), 0);
    QCOMPARE(result, RunAndWaitStartFailed);
    QVERIFY(result < 0);
}

void ProcessRunnerTest::runsInTheGivenFolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QCOMPARE(RunAndWait(shell, {"-c", "pwd -P > here.txt"}, folder.path(), 0), 0);
    QFile here(folder.filePath(QStringLiteral("here.txt")));
    QVERIFY(here.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(here.readAll()).trimmed(), QDir(folder.path()).canonicalPath());
}

void ProcessRunnerTest::programThatEndsAtOnceStillSleepsOnce()
{
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RunAndWait(shell, {"-c", "exit 2"}, QDir::currentPath()), 2);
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
        if (++ticks == 2)
            QFile(go).open(QIODevice::WriteOnly);
    });
    timer.start(10);
    QCOMPARE(RunAndWait(shell, {"-c", shellWaitForFile(go)}, QDir::currentPath()), 0);
    timer.stop();
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
}

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "tst_process_runner.moc"
