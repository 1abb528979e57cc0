#include "support/cli_runner.h"
#include "support/converter_stand_in.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

using namespace lexiweave;

// lexiweave-cli remove-accents --exact (which runs the converter program as
// the window does) with stand-ins for the converter, each beside a copy of
// the real program (it looks for the converter beside itself):
// converters that fail, crash, chatter and hang, and signals that arrive
// while one runs. Every exchange folder is made in a temporary folder of the
// test's own, so that its removal can be seen.
class CliConverterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void standIns_data();
    void standIns();
    void terminationSignals_data();
    void terminationSignals();
    void signalOutsideTheConverterEndsAtOnce();
    void converterMessStaysInItsFolder();

private:
    // A subfolder, so that the program copy and the pid files, which lie directly in m_root, do
    // not count as leftovers.
    QString exchangeRoot() const { return m_root->filePath(QStringLiteral("tmp")); }
    QStringList leftInExchangeRoot() const;
    QProcessEnvironment environment() const;

    QString m_systemTemporary; // TMPDIR before the test named a folder of its own
    std::unique_ptr<QTemporaryDir> m_root;
};

void CliConverterTest::initTestCase()
{
    m_systemTemporary = QDir::tempPath();
}

// Each function's root in the system's temporary folder: made in the last
// one's exchange root, it would outlive the test.
void CliConverterTest::init()
{
    m_root = std::make_unique<QTemporaryDir>(m_systemTemporary + QStringLiteral("/cli_tst_cli_converter-XXXXXX"));
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(exchangeRoot()));
    qputenv("TMPDIR", QFile::encodeName(exchangeRoot()));
}

// Qt Test calls this even after a failed row, so a leftover is reported whichever check stopped
// the test.
void CliConverterTest::cleanup()
{
    QCOMPARE(leftInExchangeRoot(), QStringList());
}

QStringList CliConverterTest::leftInExchangeRoot() const
{
    // Hidden entries count too; without NoDotAndDotDot even an empty folder would list two names.
    return QDir(exchangeRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Starts from the system's environment so that PATH and the like survive; only TMPDIR is
// overridden.
QProcessEnvironment CliConverterTest::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), exchangeRoot());
    return environment;
}

void CliConverterTest::standIns_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    // An empty problem means that standard error must stay empty. The %1 is filled with the
    // converter's path in standIns.
    QTest::addColumn<QString>("problem"); // the start of the line on standard error, after the tool's name

    const QString copy = QStringLiteral("cp Input.txt Output.txt");
    const QString report = QStringLiteral("line 342 of Lexiweave2021/08/31.Form1.PushButton2_Click: The accent converter \"");
    QTest::newRow("exits 3 after writing") << copy + "; exit 3" << QStringList() << 1 << QByteArray()
                                           << report + "%1\" failed with exit status 3";
    // The shell kills itself, so the converter ends by a signal and has no exit status to report.
    QTest::newRow("crashes after writing half") << "head -c 4 Input.txt > Output.txt; kill -SEGV $$" << QStringList()
                                                << 1 << QByteArray() << report + "%1\" crashed (signal 11)";
    // The two lines on standard error are joined by a space into "no room at all", which keeps the
    // report on one line.
    QTest::newRow("says why it failed") << "printf 'no room\\nat all\\n' >&2; exit 4" << QStringList() << 1
                                        << QByteArray() << report + "%1\" failed with exit status 4: no room at all";
    // Its standard output never mixes into ours.
    QTest::newRow("chatters on standard output") << "echo chatter; " + copy + "; echo more chatter" << QStringList()
                                                 << 0 << QByteArray("crème\nbrûlée") << QString();
    // Qt Test calls this function before init, so the pid file's path is not known yet: standIns
    // puts it in place of PIDFILE. The output is complete before the hang, yet must not be used.
    QTest::newRow("hangs past --converter-timeout")
        << copy + "; " + hangingConverterScript(QStringLiteral("PIDFILE")) << QStringList{"--converter-timeout", "1"}
        << 1 << QByteArray() << report + "%1\" did not end within 1 s and was stopped";
    QTest::newRow("ends within --converter-timeout") << copy << QStringList{"--converter-timeout", "60"} << 0
                                                     << QByteArray("crème\nbrûlée") << QString();
}

void CliConverterTest::standIns()
{
    QFETCH(QString, script);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, problem);

    const QString folder = m_root->filePath(QStringLiteral("program"));
    const QString pidFile = m_root->filePath(QStringLiteral("pid"));
    const QString program = cliBesideConverterStandIn(folder, QString(script).replace(QStringLiteral("PIDFILE"), pidFile));
    const CliRun run = runCliAt(program, QStringList{"remove-accents", "--exact"} + options, "crème\nbrûlée");
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    if (problem.isEmpty()) {
        QCOMPARE(run.err, QByteArray());
    } else {
        const QString expected = QStringLiteral("lexiweave-cli: remove-accents: ") + problem.arg(folder + "/Dediacrit");
        QVERIFY2(QString::fromUtf8(run.err).startsWith(expected), run.err.constData());
        // One line break in all: the converter's own words may not spread the report over several
        // lines.
        QCOMPARE(run.err.count('\n'), 1);
    }
    // Whatever the converter started is gone with it.
    QTRY_VERIFY(!processRuns(processIdIn(pidFile + QStringLiteral(".child"))));
}

void CliConverterTest::terminationSignals_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("beforeWaiting");
    QTest::addColumn<bool>("askedToEnd");

    QTest::newRow("SIGINT") << int(SIGINT) << QString() << true;
    QTest::newRow("SIGTERM") << int(SIGTERM) << QString() << true;
    QTest::newRow("SIGHUP") << int(SIGHUP) << QString() << true;
    // Killed after the grace period; lexiweave-cli still dies of its own signal.
    QTest::newRow("SIGTERM, converter ignores it") << int(SIGTERM) << QStringLiteral("trap '' TERM INT HUP") << false;
    // Cannot be held: the converter dies with lexiweave-cli, and so does
    // everything it started; its exchange folder stays, for nothing of ours
    // is left to remove it.
    QTest::newRow("SIGKILL") << int(SIGKILL) << QString() << false;
}

void CliConverterTest::terminationSignals()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, beforeWaiting);
    QFETCH(bool, askedToEnd);

    const QString pidFile = m_root->filePath(QStringLiteral("pid"));
    const QString program = cliBesideConverterStandIn(m_root->filePath(QStringLiteral("program")),
                                                      hangingConverterScript(pidFile, beforeWaiting));
    QProcess cli;
    cli.setProcessEnvironment(environment());
    cli.start(program, {"remove-accents", "--exact"});
    QVERIFY(cli.waitForStarted());
    cli.write("the user's text");
    cli.closeWriteChannel();
    // The converter runs once it has written its process id.
    QTRY_VERIFY_WITH_TIMEOUT(processIdIn(pidFile) > 0, 60'000);
    QCOMPARE(leftInExchangeRoot().size(), 1);

    QCOMPARE(::kill(pid_t(cli.processId()), signalNumber), 0);
    QVERIFY(cli.waitForFinished(60'000));
    QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
    QCOMPARE(cli.exitCode(), signalNumber);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
    QCOMPARE(cli.readAllStandardError(), QByteArray());
    if (signalNumber == SIGKILL) {
        QCOMPARE(leftInExchangeRoot().size(), 1);
        QVERIFY(QDir(exchangeRoot() + u'/' + leftInExchangeRoot().constFirst()).removeRecursively());
    }
    QCOMPARE(leftInExchangeRoot(), QStringList());
    QCOMPARE(QFile::exists(pidFile + QStringLiteral(".ended")), askedToEnd);
    QTRY_VERIFY(!processRuns(processIdIn(pidFile)));
    QTRY_VERIFY(!processRuns(processIdIn(pidFile + QStringLiteral(".child"))));
}

void CliConverterTest::signalOutsideTheConverterEndsAtOnce()
{
    // Waiting for its input, with no converter to end: the signal is not held.
    QProcess cli;
    cli.setProcessEnvironment(environment());
    // The write channel stays open, since end of input would let sort finish before the signal.
    cli.start(cliProgram(), {"sort"});
    QVERIFY(cli.waitForStarted());
    const QString stat = QStringLiteral("/proc/%1/stat").arg(cli.processId());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QFile file(stat);
            const QByteArray line = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            // The program's name stands in parentheses and may itself hold spaces or a ")", hence
            // the search from the end: "4711 (name) S 1" gives "S". An unreadable file gives an
            // empty text, which does not match and is tried again.
            return line.mid(line.lastIndexOf(')') + 2, 1) == "S"; // asleep, reading
        }(),
        60'000);
    QCOMPARE(::kill(pid_t(cli.processId()), SIGTERM), 0);
    QVERIFY(cli.waitForFinished(60'000));
    QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
    QCOMPARE(cli.exitCode(), int(SIGTERM));
}

void CliConverterTest::converterMessStaysInItsFolder()
{
    // The converter swaps Input.txt for a link to a read-only file of the
    // user's, leaves a folder it emptied of rights, and locks the exchange
    // folder: all of it goes, and the file the link names stays as it was.
    // As a user whom permissions bind (root is not bound by them).
    const QString target = m_root->filePath(QStringLiteral("read-only.txt"));
    const QString program = cliBesideConverterStandIn(
        m_root->filePath(QStringLiteral("program")),
        QStringLiteral("cp Input.txt Output.txt; rm Input.txt; ln -s '%1' Input.txt; "
                       "mkdir -p deep/er; echo x > deep/er/f; chmod 000 deep; chmod 500 .")
            .arg(target));
    QString as;
    if (::geteuid() == 0) {
        as = QStringLiteral("setpriv --reuid=nobody --regid=nogroup --clear-groups ");
        QCOMPARE(runCliScript(QStringLiteral("chmod -R a+rwX . && chmod a+x \"$(dirname \"$PWD\")\""), m_root->path())
                     .exitCode,
                 0);
    }
    const CliRun run = runCliScript(
        as + QStringLiteral("sh -c 'printf mine > read-only.txt; chmod 444 read-only.txt; "
                            "printf Creme | TMPDIR=\"%1\" \"%2\" remove-accents --exact'")
                 .arg(exchangeRoot(), program),
        m_root->path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray("Creme"));
    QCOMPARE(run.exitCode, 0);
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(target).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 07777, 0444u);
    QCOMPARE(leftInExchangeRoot(), QStringList());
}

QTEST_GUILESS_MAIN(CliConverterTest)
#include "tst_cli_converter.moc"
