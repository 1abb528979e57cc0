#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace lexiweave;

// sort and dedupe above their memory budget: sorted runs and hash parts go
// to temporary files, and the result must be the one the whole text in
// memory gives, byte for byte, with nothing left in $TMPDIR afterwards.
class CliSpillTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sameAsInMemory_data();
    void sameAsInMemory();
    void dedupeKeepsFirstOccurrences_data();
    void dedupeKeepsFirstOccurrences();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void moreFilesThanOpenFiles_data();
    void moreFilesThanOpenFiles();
    void fullTemporaryDisk_data();
    void fullTemporaryDisk();
    void terminationSignalLeavesNothing();
    void badMemorySize_data();
    void badMemorySize();
    void sizesAsSortTakesThem_data();
    void sizesAsSortTakesThem();
    void memoryLimitLowersTheBudget_data();
    void memoryLimitLowersTheBudget();

private:
    QString file(const QString &name) const { return m_folder->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QStringList leftInTemporaryFolder() const;

    std::unique_ptr<QTemporaryDir> m_temporary; // $TMPDIR of every run
    std::unique_ptr<QTemporaryDir> m_folder;
};

void CliSpillTest::initTestCase()
{
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporary->isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temporary->path()));
}

void CliSpillTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/../in-XXXXXX"));
    QVERIFY(m_folder->isValid());
    QCOMPARE(leftInTemporaryFolder(), QStringList());
}

void CliSpillTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

QStringList CliSpillTest::leftInTemporaryFolder() const
{
    return QDir(m_temporary->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

namespace {

// Many lines of the kinds whose order is easy to get wrong: equal ones, long
// shared beginnings, characters above U+FFFF (whose UTF-16 sorts before
// U+E000..U+FFFF though their code points are larger), empty lines.
QByteArray mixedLines(const char *lineBreak, bool finalBreak)
{
    const QStringList kinds = {
        QStringLiteral("same"),
        QString(),
        QStringLiteral("shared beginning ").repeated(20) + QStringLiteral("%1"),
        QStringLiteral("\U0001F600 %1"),
        QStringLiteral("\uE000 %1"),
        QStringLiteral("\uFFFD %1"),
        QStringLiteral("%1 z"),
        QStringLiteral("   "),
        QStringLiteral("Ärger %1"),
    };
    QStringList lines;
    for (int i = 0; i < 3000; ++i) {
        const QString kind = kinds[(i * 7 + i / 5) % kinds.size()];
        lines.append(kind.contains(u"%1") ? kind.arg((i * 37) % 101) : kind);
    }
    QByteArray text = lines.join(QString::fromLatin1(lineBreak)).toUtf8();
    return finalBreak ? text + lineBreak : text;
}

} // namespace

void CliSpillTest::sameAsInMemory_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("secondText"); // a second input file when not empty

    QByteArray utf16("\xFF\xFE");
    for (QChar c : QString::fromUtf8(mixedLines("\r\n", true)))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QByteArray notUtf8 = mixedLines("\n", true);
    notUtf8.insert(notUtf8.size() - 40, "caf\xE9\n");

    for (const char *tool : {"sort", "dedupe"}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::addRow("%s, %s", tool, name) << QString::fromLatin1(tool);
        };
        row("LF breaks") << mixedLines("\n", true) << QByteArray();
        row("no final break") << mixedLines("\n", false) << QByteArray();
        row("CR LF breaks") << mixedLines("\r\n", true) << QByteArray();
        row("lone CR breaks") << mixedLines("\r", false) << QByteArray();
        row("UTF-16 with its mark") << utf16 << QByteArray();
        row("not UTF-8 near the end") << notUtf8 << QByteArray();
        row("UTF-8 mark") << "\xEF\xBB\xBF" + mixedLines("\n", true) << QByteArray();
        row("two files, the first without final break") << mixedLines("\n", false) << mixedLines("\r\n", true);
        row("only empty lines") << QByteArray("\n\n\n\n") << QByteArray();
        row("one long line") << QByteArray(100000, 'x') << QByteArray("x\n");
    }
}

void CliSpillTest::sameAsInMemory()
{
    QFETCH(QString, tool);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, secondText);

    writeFile(QStringLiteral("a.txt"), text);
    QStringList files{file(QStringLiteral("a.txt"))};
    if (!secondText.isEmpty()) {
        writeFile(QStringLiteral("b.txt"), secondText);
        files.append(file(QStringLiteral("b.txt")));
    }
    const CliRun inMemory = runCli(QStringList{tool} + files);
    QCOMPARE(inMemory.exitCode, 0);
    // From a budget that holds one line per run to one that holds many.
    for (const QString &memory : {QStringLiteral("1b"), QStringLiteral("700b"), QStringLiteral("16K")}) {
        const CliRun spilled = runCli(QStringList{tool, QStringLiteral("--memory"), memory} + files);
        QCOMPARE(spilled.exitCode, 0);
        QCOMPARE(spilled.err, inMemory.err);
        QVERIFY2(spilled.out == inMemory.out, qPrintable(memory));
    }
    if (secondText.isEmpty()) {
        // A pipe is read ahead until it proves larger than the budget.
        const CliRun piped = runCli({tool, QStringLiteral("--memory"), QStringLiteral("4K")}, text);
        QCOMPARE(piped.exitCode, 0);
        QVERIFY(piped.out == inMemory.out);
        // Standard input on a file goes on from where it stands.
        const QString fromOffset =
            QStringLiteral("(dd bs=7 skip=1 count=0 2>/dev/null; \"$CLI\" %1 %2) < a.txt").arg(tool);
        const CliRun afterSeven = runCliScript(fromOffset.arg(QString()), m_folder->path());
        QCOMPARE(afterSeven.exitCode, 0);
        QVERIFY(runCliScript(fromOffset.arg(QStringLiteral("--memory 4K")), m_folder->path()).out == afterSeven.out);
        // Replaced in place, in the file's own encoding and breaks.
        QVERIFY(QFile::copy(file(QStringLiteral("a.txt")), file(QStringLiteral("c.txt"))));
        QCOMPARE(runCli({tool, QStringLiteral("--memory"), QStringLiteral("4K"), QStringLiteral("-i"),
                         file(QStringLiteral("c.txt"))})
                     .exitCode,
                 0);
        QCOMPARE(runCli({tool, QStringLiteral("-i"), file(QStringLiteral("a.txt"))}).exitCode, 0);
        QFile inPlace(file(QStringLiteral("c.txt"))), whole(file(QStringLiteral("a.txt")));
        QVERIFY(inPlace.open(QIODevice::ReadOnly) && whole.open(QIODevice::ReadOnly));
        QVERIFY(inPlace.readAll() == whole.readAll());
    }
    QCOMPARE(leftInTemporaryFolder(), QStringList());
}

void CliSpillTest::dedupeKeepsFirstOccurrences_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("result");

    QTest::newRow("repeats later") << QByteArray("b\na\nb\nc\na\nd\n") << QByteArray("b\na\nc\nd\n");
    QTest::newRow("empty line kept where it first came") << QByteArray("b\n\na\n\nb\n") << QByteArray("b\n\na\n");
    // Written into the empty Results box, a first empty line leaves no trace.
    QTest::newRow("empty first line dropped") << QByteArray("\nx\n\nx\ny") << QByteArray("x\ny\n");
    QTest::newRow("CR LF input") << QByteArray("1\r\n2\r\n1\r\n3\r\n") << QByteArray("1\r\n2\r\n3\r\n");
}

void CliSpillTest::dedupeKeepsFirstOccurrences()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, result);

    writeFile(QStringLiteral("a.txt"), text);
    const CliRun run = runCli({QStringLiteral("dedupe"), QStringLiteral("--memory"), QStringLiteral("1b"),
                               file(QStringLiteral("a.txt"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, result);
}

void CliSpillTest::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("sort") << QStringLiteral("sort");
    QTest::newRow("dedupe") << QStringLiteral("dedupe");
}

void CliSpillTest::failureLeavesNothing()
{
    QFETCH(QString, tool);

    // The output cannot be written, found out once every run is spilled.
    writeFile(QStringLiteral("a.txt"), mixedLines("\n", true));
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("folder")));
    const CliRun run = runCli({tool, QStringLiteral("--memory"), QStringLiteral("1K"), file(QStringLiteral("a.txt")),
                               QStringLiteral("-o"), file(QStringLiteral("folder"))});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("lexiweave-cli: " + file(QStringLiteral("folder")).toUtf8() + ": Is a directory\n"), run.err.constData());
    QCOMPARE(leftInTemporaryFolder(), QStringList());
}

// More FILEs than the process may hold open at once: the spill path opens
// each when its turn comes, so the budget holds whatever their number.
// That a run spills shows where temporary files cannot be made: it fails.
void CliSpillTest::moreFilesThanOpenFiles_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("sort") << "sort";
    QTest::newRow("dedupe") << "dedupe";
}

void CliSpillTest::moreFilesThanOpenFiles()
{
    QFETCH(QString, tool);

    const QByteArray text = mixedLines("\n", true);
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < 300; ++i)
        writeFile(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')), lines.mid(i * 10, 10).join('\n') + '\n');
    const CliRun inMemory = runCliScript(QStringLiteral("\"$CLI\" %1 f*.txt").arg(tool), m_folder->path());
    QCOMPARE(inMemory.exitCode, 0);
    const CliRun spilled =
        runCliScript(QStringLiteral("ulimit -n 64 && \"$CLI\" %1 --memory 1K f*.txt").arg(tool), m_folder->path());
    QCOMPARE(spilled.err, QByteArray());
    QCOMPARE(spilled.exitCode, 0);
    QVERIFY(spilled.out == inMemory.out);
    const CliRun noTemporaryFolder = runCliScript(
        QStringLiteral("ulimit -n 64 && TMPDIR=\"$PWD/missing\" \"$CLI\" %1 --memory 1K f*.txt").arg(tool),
        m_folder->path());
    QCOMPARE(noTemporaryFolder.exitCode, 1);
    QVERIFY2(noTemporaryFolder.err.contains("cannot make a temporary file in"), noTemporaryFolder.err.constData());
    QCOMPARE(leftInTemporaryFolder(), QStringList());
}

void CliSpillTest::fullTemporaryDisk_data()
{
    failureLeavesNothing_data();
}

void CliSpillTest::fullTemporaryDisk()
{
    QFETCH(QString, tool);

    // No file system can be filled without privileges; a limit on the size
    // of any file this process writes fails the temporary file's writes the
    // same way ("File too large" instead of "No space left on device"). The
    // temporary files are written before the output, whose old contents stay.
    writeFile(QStringLiteral("a.txt"), mixedLines("\n", true));
    writeFile(QStringLiteral("out.txt"), "old\n");
    const CliRun run = runCliScript(
        QStringLiteral("ulimit -f 16 && \"$CLI\" %1 --memory 1K a.txt -o out.txt").arg(tool), m_folder->path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    const QByteArray expected = "lexiweave-cli: " + tool.toUtf8() + ": cannot write a temporary file in \""
        + QFile::encodeName(m_temporary->path()) + "\": File too large\n";
    QCOMPARE(run.err, expected);
    QFile out(file(QStringLiteral("out.txt")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("old\n"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "out.txt"}));
    QCOMPARE(leftInTemporaryFolder(), QStringList());
}

void CliSpillTest::terminationSignalLeavesNothing()
{
    // Halfway through a pipe larger than the budget, the program holds a
    // temporary file in $TMPDIR that no name leads to any more.
    QProcess cli;
    cli.start(cliProgram(), {QStringLiteral("sort"), QStringLiteral("--memory"), QStringLiteral("1K")});
    QVERIFY(cli.waitForStarted());
    cli.write(mixedLines("\n", true));
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(cli.processId());
    const auto holdsUnlinkedSpillFile = [&] {
        for (const QString &entry : QDir(descriptors).entryList(QDir::AllEntries | QDir::System)) {
            char target[4096];
            const ssize_t size = ::readlink(QFile::encodeName(descriptors + u'/' + entry).constData(), target, sizeof target);
            const QByteArray name(target, size > 0 ? size : 0);
            if (name.startsWith(QFile::encodeName(m_temporary->path()) + "/lexiweave-") && name.endsWith(" (deleted)"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(holdsUnlinkedSpillFile(), 60'000);
    QCOMPARE(leftInTemporaryFolder(), QStringList());

    QCOMPARE(::kill(pid_t(cli.processId()), SIGTERM), 0);
    QVERIFY(cli.waitForFinished(60'000));
    QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
    QCOMPARE(cli.exitCode(), int(SIGTERM));
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
    QCOMPARE(leftInTemporaryFolder(), QStringList());
}

void CliSpillTest::badMemorySize_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("problem");

    for (const char *value : {"0", "0K", "-1", "abc", "1KX", "K", " 1K", "99999999999999G"})
        QTest::addRow("'%s'", value) << QStringList{"sort", "--memory", value}
                                     << "invalid argument '" + QByteArray(value) + "' for '--memory'\n";
    QTest::newRow("no value") << QStringList{"dedupe", "--memory"}
                              << QByteArray("option '--memory' requires an argument\n");
    QTest::newRow("a tool without it") << QStringList{"count", "--memory", "1G"}
                                       << QByteArray("unrecognized option '--memory'\n");
}

void CliSpillTest::badMemorySize()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, problem);

    const CliRun run = runCli(arguments, "b\na\n");
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("lexiweave-cli: " + problem), run.err.constData());
    QVERIFY2(run.err.endsWith("\nTry 'lexiweave-cli " + arguments.first().toUtf8() + " --help' for more information.\n"),
             run.err.constData());
}

void CliSpillTest::sizesAsSortTakesThem_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("spills");

    // 40 KB of lines, which fit in a fifth of the budget: a bare 400 is
    // 400 KiB, as for sort -S.
    QTest::newRow("a bare number is KiB") << "400" << false;
    QTest::newRow("b is bytes") << "400b" << true;
    QTest::newRow("decimals") << "0.5M" << false;
    QTest::newRow("T") << "1T" << false;
    QTest::newRow("MB, powers of 1000") << "0.01MB" << true;
    QTest::newRow("a share of the memory") << "10%" << false;
}

void CliSpillTest::sizesAsSortTakesThem()
{
    QFETCH(QString, size);
    QFETCH(bool, spills);

    // No file may grow (standard output is a pipe): a run that needs
    // temporary files fails.
    QByteArray lines;
    for (int i = 4000; i > 0; --i)
        lines += QByteArray::number(i * 7919 % 10007).rightJustified(9, '0') + '\n';
    writeFile(QStringLiteral("a.txt"), lines);
    for (const QString &tool : {QStringLiteral("sort"), QStringLiteral("dedupe")}) {
        const CliRun run = runCliScript(
            QStringLiteral("ulimit -f 0 && \"$CLI\" %1 --memory %2 a.txt").arg(tool, size), m_folder->path());
        QCOMPARE(run.exitCode, spills ? 1 : 0);
        QCOMPARE(run.err.contains("cannot write a temporary file"), spills);
    }
}

void CliSpillTest::memoryLimitLowersTheBudget_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("sort") << QStringLiteral("sort");
    QTest::newRow("dedupe") << QStringLiteral("dedupe");
}

void CliSpillTest::memoryLimitLowersTheBudget()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit here allows");
#endif
    QFETCH(QString, tool);

    // A text that needs more room in memory than the limit leaves: with the
    // machine's budget it runs out of memory; with the limit's it spills.
    const QString run = QStringLiteral("seq -f 'line %08g of the test file' 3000000 -1 1 > in.txt; "
                                       "\"$CLI\" %1 in.txt > whole.txt && "
                                       "prlimit --as=400000000 \"$CLI\" %1 in.txt -o out.txt && cmp whole.txt out.txt")
                            .arg(tool);
    const CliRun limited = runCliScript(run, m_folder->path());
    QCOMPARE(limited.err, QByteArray());
    QCOMPARE(limited.exitCode, 0);
    QCOMPARE(leftInTemporaryFolder(), QStringList());
}

QTEST_GUILESS_MAIN(CliSpillTest)
#include "tst_cli_spill.moc"
