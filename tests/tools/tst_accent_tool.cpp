#include "support/cli_runner.h"
#include "support/converter_stand_in.h"
#include "support/file_signal.h"
#include "support/scripted_host.h"
#include "tools/run_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lexiweave;

// "Remove Letter Accents" through the run command, with the real converter
// or with small shell scripts standing in for it. TMPDIR points at a folder
// of the test's own, so that every exchange folder can be seen to go.
class AccentToolTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void realConverter_data();
    void realConverter();
    void standIns_data();
    void standIns();
    void exchangeFilesHoldTheTextExactly_data();
    void exchangeFilesHoldTheTextExactly();
    void windowStaysUsableWhileTheConverterRuns();
    void hangingConverterIsEndedAtTheTimeLimit_data();
    void hangingConverterIsEndedAtTheTimeLimit();

private:
    QString standInFolder(const QString &script, bool executable = true);

    QTemporaryDir m_root;
    QString m_exchangeRoot;
    int m_folders = 0;
};

static const QString toolName = QStringLiteral("Remove Letter Accents");

void AccentToolTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_exchangeRoot = m_root.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(m_exchangeRoot));
    // Must be set before the first run makes its exchange folder. The converter inherits it too,
    // and the row "sees a private folder" compares its working folder with it.
    qputenv("TMPDIR", QFile::encodeName(m_exchangeRoot));
}

void AccentToolTest::cleanup()
{
    const QStringList left = QDir(m_exchangeRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

// A folder holding a script named like the converter; an empty script means
// no converter at all.
QString AccentToolTest::standInFolder(const QString &script, bool executable)
{
    return writeConverterStandIn(m_root.filePath(QStringLiteral("converter%1").arg(++m_folders)), script, executable);
}

void AccentToolTest::realConverter_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sentence") << QStringLiteral("Crème brûlée à São Paulo, Łódź, Øresund, Ærø")
                              << QStringLiteral("Creme brulee a Sao Paulo, Lodz, Oresund, Æro");
    QTest::newRow("line breaks and spaces kept") << QStringLiteral("\r\n é \r\n\r\nè\n\r\r\n")
                                                 << QStringLiteral("\r\n e \r\n\r\ne\n\r\r\n");
    QTest::newRow("outside the BMP") << QStringLiteral("😀 é \U0001D11E") << QStringLiteral("😀 e \U0001D11E");
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("é") << QStringLiteral("a") + QChar(0) + u'e';
    // The exchange file is UTF-8, which cannot hold a lone surrogate: it comes
    // back as the replacement character, never as a question mark.
    QTest::newRow("lone surrogates") << QChar(0xDC00) + QStringLiteral("é") + QChar(0xD800) + u'?' + QChar(0xD83D)
                                     << QStringLiteral("\uFFFDe\uFFFD?\uFFFD");
    QTest::newRow("surrogate pair kept") << QStringLiteral("\U0001F600") + QChar(0xD800) << QStringLiteral("\U0001F600\uFFFD");
    QTest::newRow("no accents") << QStringLiteral("plain text") << QStringLiteral("plain text");
    // Megabytes, past where the text is looked at and converted in parts.
    const qsizetype lines = 400000;
    QTest::newRow("lone surrogate far into a large text")
        << QStringLiteral("😀 é\r\n").repeated(lines) + QChar(0xDC00) + QStringLiteral("é")
        << QStringLiteral("😀 e\r\n").repeated(lines) + QStringLiteral("�e");
    QTest::newRow("large text without surrogates") << QStringLiteral("Crème\r\n").repeated(lines)
                                                   << QStringLiteral("Creme\r\n").repeated(lines);
}

void AccentToolTest::realConverter()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    // The real converter lies beside lexiweave-cli, so the program folder serves as the
    // application folder.
    const ScriptedHost host = runTool(toolName, input, {}, {}, programFolder());
    QCOMPARE(host.results, expected);
    QCOMPARE(host.reports, QList<ErrorReport>());
    QCOMPARE(host.messages, QStringList{"Done."});
}

void AccentToolTest::standIns_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("expected");
    // 0 when no report is expected. The rows expect 342 when the converter is missing, cannot
    // start or fails, and 346 when it ends normally but leaves no output file.
    QTest::addColumn<int>("reportLine");
    QTest::addColumn<QString>("reportNames");

    const QString copy = QStringLiteral("cp Input.txt Output.txt");
    const QString input = QStringLiteral("Crème");
    QTest::newRow("missing") << QString() << true << QString() << 342 << "Dediacrit\" is missing";
    // The script itself would work; only the missing execute bit keeps it from starting.
    QTest::newRow("cannot be started") << copy << false << QString() << 342 << "Dediacrit\" cannot be started";
    QTest::newRow("exits at once without output") << "exit 0" << true << QString() << 346
                                                  << "Dediacrit\" ended without writing \"Output.txt\"";
    // Something named Output.txt exists here, so a test for the bare name would not be enough.
    QTest::newRow("writes a folder named Output.txt") << "mkdir Output.txt" << true << QString() << 346
                                                      << "ended without writing";
    // An output of no bytes is a success, shown as the text "empty file" and without a report.
    QTest::newRow("writes an empty output") << ": > Output.txt" << true << "empty file" << 0 << QString();
    // A converter that fails or crashes may have written part of its output:
    // that is never the result.
    QTest::newRow("crashes") << "kill -SEGV $$" << true << QString() << 342 << "Dediacrit\" crashed (signal 11)";
    // Three bytes of "Crème" are C, r and the first half of è, which must not reach the results
    // box. $$ is the script's own id, so the signal ends the very process the tool started.
    QTest::newRow("crashes after writing half")
        << "head -c 3 Input.txt > Output.txt; kill -SEGV $$" << true << QString() << 342 << "crashed (signal 11)";
    QTest::newRow("exits 3 after writing") << copy + "; exit 3" << true << QString() << 342
                                           << "Dediacrit\" failed with exit status 3";
    QTest::newRow("ended by another signal after writing") << copy + "; kill -TERM $$" << true << QString() << 342
                                                           << "crashed (signal 15)";
    // Its error output says why, in the report.
    QTest::newRow("says why it failed") << "echo 'Dediacrit: \"Input.txt\" not found' >&2; exit 1" << true << QString()
                                        << 342 << "failed with exit status 1: Dediacrit: \"Input.txt\" not found";
    // The loop writes 28,890 bytes. The ellipsis is expected right after the colon, so the start
    // of the output is what gets left out.
    QTest::newRow("long error output is shortened")
        << "i=0; while [ $i -lt 2000 ]; do echo \"complaint $i\" >&2; i=$((i+1)); done; exit 2" << true << QString()
        << 342 << "failed with exit status 2: \u2026";
    // What it prints on its standard output is no part of the result.
    QTest::newRow("chatters on standard output") << "echo chatter; " + copy + "; echo more chatter" << true << input
                                                 << 0 << QString();
    QTest::newRow("chatters on its error output and succeeds") << "echo warning >&2; " + copy << true << input << 0
                                                               << QString();
    QTest::newRow("takes its time") << "sleep 0.5; " + copy << true << input << 0 << QString();
    // The exchange folder must go with all its contents, nested folders included, or cleanup()
    // fails the row.
    QTest::newRow("leaves files and folders behind") << copy + "; echo x > extra.txt; mkdir -p sub/deeper; : > sub/deeper/f"
                                                     << true << input << 0 << QString();
    // Clearing up must cope with an Input.txt that is already gone.
    QTest::newRow("removes its own input") << copy + "; rm Input.txt" << true << input << 0 << QString();
    // What the converter sees: no arguments, its working folder private to
    // this user, inside the temporary folder, holding only the input.
    QTest::newRow("sees a private folder")
        << "case \"$PWD\" in \"$TMPDIR\"/*) place=inside ;; *) place=outside ;; esac\n"
           "printf '%s|%s|%s|%s' \"$#\" \"$(stat -c %a .)\" \"$(ls -A)\" \"$place\" > Output.txt"
        << true << "0|700|Input.txt|inside" << 0 << QString();
}

void AccentToolTest::standIns()
{
    QFETCH(QString, script);
    QFETCH(bool, executable);
    QFETCH(QString, expected);
    QFETCH(int, reportLine);
    QFETCH(QString, reportNames);

    const QString folder = standInFolder(script, executable);
    const ScriptedHost host = runTool(toolName, QStringLiteral("Crème"), {}, {}, folder);
    QCOMPARE(host.results, expected);
    // The closing message is "Done." after a failure too, so only the report tells a failed run
    // from a good one.
    QCOMPARE(host.messages, QStringList{"Done."});
    if (reportLine == 0) {
        QCOMPARE(host.reports, QList<ErrorReport>());
    } else {
        QCOMPARE(host.reports.size(), 1);
        const ErrorReport &report = host.reports[0];
        QCOMPARE(report.line, reportLine);
        // The report must name the converter by its full path, followed by the closing quote.
        QVERIFY2(report.description.contains(QDir::toNativeSeparators(folder) + QStringLiteral("/Dediacrit\"")),
                 qPrintable(report.description));
        QVERIFY2(report.description.contains(reportNames), qPrintable(report.description));
        // Holds for each report, but it is the row with the long error output that would break it
        // if quoted whole.
        QVERIFY2(report.description.size() < 600, qPrintable(report.description));
    }
}

void AccentToolTest::exchangeFilesHoldTheTextExactly_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // the input as the exchange file's UTF-8 holds it

    const QString mixed = QStringLiteral("Crème\r\nlone CR\rLF\n\U0001F600 ") + QChar(0) + QStringLiteral(" end\r\n");
    QTest::newRow("short") << mixed << mixed;
    QTest::newRow("lone surrogates") << QChar(0xDC80) + mixed + QChar(0xD800) << u'\uFFFD' + mixed + u'\uFFFD';
    // Megabytes: encoded in parts side by side, pairs and CR LFs at every
    // place of a part's end somewhere.
    const QString piece = mixed + QStringLiteral("\U0001D11E") + QChar(0xDFFF) + u'x';
    const QString pieceOut = mixed + QStringLiteral("\U0001D11E") + u'\uFFFD' + u'x';
    QTest::newRow("large") << piece.repeated(150000) << pieceOut.repeated(150000);
}

void AccentToolTest::exchangeFilesHoldTheTextExactly()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    // The stand-in keeps a copy of the input file's bytes outside the
    // exchange folder, and hands them back as its output.
    const QString kept = m_root.filePath(QStringLiteral("kept%1").arg(m_folders + 1));
    const QString folder = standInFolder(QStringLiteral("cp Input.txt '%1' && cp Input.txt Output.txt").arg(kept));
    const ScriptedHost host = runTool(toolName, input, {}, {}, folder);
    QFile copy(kept);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == expected.toUtf8());
    QCOMPARE(host.results, expected);
    QCOMPARE(host.reports, QList<ErrorReport>());
    QCOMPARE(host.messages, QStringList{"Done."});
}

void AccentToolTest::windowStaysUsableWhileTheConverterRuns()
{
    // The stand-in ends only once the test has seen two ticks of the event
    // queue while it runs: no timing decides the result.
    const QString go = m_root.filePath(QStringLiteral("go"));
    const QString folder = standInFolder(shellWaitForFile(go) + QStringLiteral("; cp Input.txt Output.txt"));
    ScriptedHost host;
    host.toolName = toolName;
    host.input = QStringLiteral("Łódź");
    host.folder = folder;
    RunCommand command;

    // Stands for the window's event queue: repaints and more presses of
    // "Start Manipulating" while the converter runs.
    int ticks = 0;
    int busyTicks = 0;
    QTimer timer;
    // The timer fires because ScriptedHost::waitForConverter() runs the event queue while the
    // press below blocks. Each tick therefore presses the same command again from inside its own
    // run.
    connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (command.isBusy())
            ++busyTicks;
        host.press(command);
        // Creates the file the script waits for. Coming on the second tick, it keeps the converter
        // running for at least two.
        if (ticks == 2)
            QFile(go).open(QIODevice::WriteOnly);
    });
    timer.start(20);
    host.press(command);
    timer.stop();

    QVERIFY2(busyTicks >= 2, qPrintable(QString::number(busyTicks)));
    // The timer runs only around the press, so each tick must have found the command busy.
    QCOMPARE(busyTicks, ticks);
    QCOMPARE(host.results, QStringLiteral("Łódź"));
    // The presses during the run changed nothing: one clear, one result, one "Done.".
    QCOMPARE(host.resultsWrites, 2);
    // press() records a message only when the outcome has one, so a press during the run must come
    // back without any.
    QCOMPARE(host.messages, QStringList{"Done."});
    QCOMPARE(host.reports, QList<ErrorReport>());
    QVERIFY(!command.isBusy());
}

void AccentToolTest::hangingConverterIsEndedAtTheTimeLimit_data()
{
    QTest::addColumn<QString>("beforeWaiting");
    // Whether the script gets to answer SIGTERM, which it shows by writing its ".ended" file.
    QTest::addColumn<bool>("askedToEnd");

    QTest::newRow("ends when asked") << QString() << true;
    // This trap replaces the script's own, so SIGTERM has no effect and the converter must be
    // ended by force.
    QTest::newRow("ignores SIGTERM") << QStringLiteral("trap '' TERM") << false;
}

void AccentToolTest::hangingConverterIsEndedAtTheTimeLimit()
{
    QFETCH(QString, beforeWaiting);
    QFETCH(bool, askedToEnd);
    // standInFolder() raises m_folders further down, so the next row gets another pid file and
    // cannot read this row's ids.
    const QString pidFile = m_root.filePath(QStringLiteral("pid%1").arg(m_folders));
    ScriptedHost host;
    host.toolName = toolName;
    host.input = QStringLiteral("Crème");
    // The output is complete before the script hangs, so the empty result below shows that a
    // stopped converter's output is not used.
    host.folder = standInFolder("cp Input.txt Output.txt\n" + hangingConverterScript(pidFile, beforeWaiting));
    // Far below the minute after which the script gives up by itself, yet long enough for it to
    // write its ids first.
    host.converterLimit = std::chrono::milliseconds(500);
    RunCommand command;
    host.press(command);

    QCOMPARE(linesOfReports(host), QList<int>{342});
    QVERIFY2(host.reports[0].description.contains(QStringLiteral("Dediacrit\" did not end within 0.5 s and was stopped")),
             qPrintable(host.reports[0].description));
    QCOMPARE(host.results, QString());
    QCOMPARE(host.messages, QStringList{"Done."});
    QCOMPARE(QFile::exists(pidFile + QStringLiteral(".ended")), askedToEnd);
    // The converter must be gone as soon as the press returns.
    QVERIFY(!processRuns(processIdIn(pidFile)));
    // The child may take a moment longer, so this check is repeated for a while. In the second row
    // it inherits the ignored SIGTERM from the script, and its own 600 seconds would outlast the
    // retries.
    QTRY_VERIFY(!processRuns(processIdIn(pidFile + QStringLiteral(".child"))));
}

// Makes a QCoreApplication, which the timer and processEvents() need, without asking for a
// display.
QTEST_GUILESS_MAIN(AccentToolTest)
#include "tst_accent_tool.moc"
