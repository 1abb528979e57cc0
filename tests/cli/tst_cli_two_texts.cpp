/*
 * Runs lexiweave-cli over the same texts cut into blocks of different sizes and requires the
 * bytes, messages and exit status of the run with block size 0. Rows come from the _data slots,
 * and init() gives each row a fresh folder that is also the current one, so bare file names work.
 * Small texts go through compareWithTheWholeRun() in several file and pipe forms; large ones are
 * compared directly. Two further tests check what the block comparison cannot: that output appears
 * while the pipe is still open, and what a shell sees when reading or writing fails.
 */
#include "support/cli_runner.h"
#include "support/mixed_lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// merge and compare read both texts a block at a time, walking their lines
// in step: cut into blocks at many places (LEXIWEAVE_CLI_BLOCK_BYTES), from
// files, pipes or one file named twice, their output, messages and status
// are the whole-text run's (block size 0) to the byte; results come out as
// the lines that make them are read; and a text that cannot be read fails
// the run with the old -o file kept.
class CliTwoTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void streamsGiveTheWholeResult_data();
    void streamsGiveTheWholeResult();
    void largeTexts_data();
    void largeTexts();
    void resultsComeOutAsLinesGoIn_data();
    void resultsComeOutAsLinesGoIn();
    void unreadableTexts_data();
    void unreadableTexts();

private:
    // True only if the file opened and took every byte. Callers must check it, because a short
    // input file would change both runs alike and the comparison would still pass.
    bool writeFile(const QString &name, const QByteArray &content) const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

CliRun runInBlocks(qsizetype blockBytes, const QStringList &arguments, const QByteArray &standardInput = {})
{
    return runCliWithEnvironment(arguments, standardInput,
                                 {QStringLiteral("LEXIWEAVE_CLI_BLOCK_BYTES=%1").arg(blockBytes)});
}

// Block size 1 cuts after every line; 3 bytes group the lines in other ways.
void compareWithTheWholeRun(const QStringList &arguments, const QByteArray &standardInput = {})
{
    // The reference comes from the program itself, so this shows that the two ways of reading
    // agree, not that the result is right. Exit status 0 is required first: two runs that failed
    // alike would otherwise count as agreement.
    const CliRun whole = runInBlocks(0, arguments, standardInput);
    QCOMPARE(whole.exitCode, 0);
    for (qsizetype blockBytes : {1, 3}) {
        const CliRun got = runInBlocks(blockBytes, arguments, standardInput);
        QCOMPARE(got.exitCode, whole.exitCode);
        QCOMPARE(got.err, whole.err);
        QCOMPARE(got.out, whole.out);
    }
}

QByteArray numberedLines(int count, const char *stem)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += stem + QByteArray::number(i % 7) + '\n';
    return lines;
}

} // namespace

void CliTwoTextsTest::init()
{
    // The new folder is made before the assignment destroys the previous one. setCurrent() must
    // follow, since the old current folder is gone by then and the tests pass relative names such
    // as second.txt.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir::setCurrent(m_folder->path()));
}

bool CliTwoTextsTest::writeFile(const QString &name, const QByteArray &content) const
{
    QFile out(m_folder->filePath(name));
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
}

void CliTwoTextsTest::streamsGiveTheWholeResult_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QList<QByteArray>>("first"); // one FILE each
    QTest::addColumn<QByteArray>("second");

    const QByteArray longLine(200, 'a');
    // The signature is a literal of its own because a hex escape takes in every hex digit after
    // it, and the a of the text would be one. The UTF-16 text states its size, 2 bytes of
    // signature and 4 characters of 2 bytes, 10 in all, because its zero bytes would end it early
    // as a C string.
    const QList<std::tuple<const char *, QList<QByteArray>, QByteArray>> texts{
        // Unlike the input, an empty second text has no lines at all.
        {"second text empty", {"a\nb\n"}, ""},
        {"second text one line break", {"a\n\nb\n"}, "\n"},
        {"first text empty", {""}, "x\ny\n"},
        {"first text one line break", {"\n"}, "x\n"},
        {"both empty", {""}, ""},
        {"first much longer", {numberedLines(400, "l")}, "l0\n"},
        {"second much longer", {"l0\nl1\n"}, numberedLines(400, "l")},
        // Into the empty Results box, empty pieces vanish; paired, they stay.
        {"empty lines first, second text empty", {"\n\na\n\nb\n"}, ""},
        {"empty first lines in both", {"\na\n"}, "\n1\n"},
        {"empty lines, second longer", {"\n\n"}, "\n\n\n2\n"},
        {"CR LF first, LF second", {"a\r\nb\r\nc\r\n"}, "a\nx\nc\n"},
        {"LF first, CR LF second", {"a\nb\n"}, "a\r\nb\r\n"},
        {"lone CR", {"a\rb\rc"}, "a\rx\r"},
        {"no final break", {"a\nb"}, "a\nb"},
        {"no final break in the second", {"a\nb\nc\n"}, "a\nb"},
        {"several FILEs", {"a", "", "b\n\n", "c"}, "a\n\nb\n"},
        {"line breaks only in a later FILE", {"aa", "b\r\nc"}, "1\n2\n3\n"},
        {"signature in the second", {"a\nb\n"}, "\xEF\xBB\xBF" "a\nb\n"},
        {"second not UTF-8", {"caf\xC3\xA9\nx\n"}, "caf\xE9\nx\n"},
        {"first not UTF-8 after a line", {"a\n\xE9\n"}, "a\n\xC3\xA9\n"},
        {"second in UTF-16", {"a\nb\n"}, QByteArray("\xFF\xFE" "a\0\n\0b\0\n\0", 10)},
        {"lines longer than blocks", {longLine + "\nb\n"}, longLine + "\nc\n" + longLine + "\n"},
        {"same lines", {mixedLines(2000)}, mixedLines(2000)},
    };
    for (const char *tool : {"merge", "compare"}) {
        for (const auto &[name, first, second] : texts)
            QTest::addRow("%s, %s", tool, name) << QString::fromLatin1(tool) << first << second;
    }
}

void CliTwoTextsTest::streamsGiveTheWholeResult()
{
    QFETCH(QString, tool);
    QFETCH(QList<QByteArray>, first);
    QFETCH(QByteArray, second);

    QStringList names;
    for (const QByteArray &content : first) {
        names.append(QStringLiteral("in%1.txt").arg(names.size()));
        QVERIFY(writeFile(names.last(), content));
    }
    QVERIFY(writeFile(QStringLiteral("second.txt"), second));
    const QStringList call{tool, QStringLiteral("--second")};

    // Just the last FILE is replaced by -, and its content is what the form below sends through
    // the pipe, so the joined first text stays the same. For "several FILEs" that is in0.txt
    // in1.txt in2.txt - with "c" as standard input.
    QStringList piped = names;
    piped.last() = QStringLiteral("-");
    const QList<std::pair<QStringList, QByteArray>> forms{
        {call + QStringList{"second.txt"} + names, {}},
        // The last FILE of the first text from a pipe.
        {call + QStringList{"second.txt"} + piped, first.last()},
        // The second text from a pipe.
        {call + QStringList{"-"} + names, second},
        // One file as both texts, read twice side by side.
        {call + QStringList{names.first()} + names, {}},
    };
    for (const auto &[arguments, standardInput] : forms) {
        compareWithTheWholeRun(arguments, standardInput);
        // A failed QCOMPARE in the helper returns from the helper alone; without this check the
        // loop would go on and report later forms on top of the first failure.
        if (QTest::currentTestFailed())
            return;
    }
}

void CliTwoTextsTest::largeTexts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<qsizetype>("blockBytes");

    for (const char *tool : {"merge", "compare"}) {
        for (qsizetype blockBytes : {qsizetype(1), qsizetype(4093), qsizetype(65536)})
            QTest::addRow("%s, %lld bytes", tool, qlonglong(blockBytes)) << QString::fromLatin1(tool) << blockBytes;
    }
}

// Texts of many blocks and different lengths: the second shares the
// first's empty lines and a few others at the same places.
void CliTwoTextsTest::largeTexts()
{
    QFETCH(QString, tool);
    QFETCH(qsizetype, blockBytes);

    const QByteArray first = mixedLines(300'000);
    QVERIFY(writeFile(QStringLiteral("first.txt"), first));
    QVERIFY(writeFile(QStringLiteral("second.txt"), mixedLines(200'000, 21)));
    const QStringList call{tool, QStringLiteral("--second"), QStringLiteral("second.txt")};
    const CliRun whole = runInBlocks(0, call + QStringList{"first.txt"});
    QCOMPARE(whole.exitCode, 0);
    // An empty result on both sides would compare equal and prove nothing.
    QVERIFY(!whole.out.isEmpty());
    const CliRun fromFile = runInBlocks(blockBytes, call + QStringList{"first.txt"});
    QCOMPARE(fromFile.err, whole.err);
    QCOMPARE(fromFile.out, whole.out);
    QCOMPARE(fromFile.exitCode, 0);
    // With no FILE named, the first text is read from standard input. The reference is still the
    // run from files, so where the text comes from must not show in the output.
    const CliRun fromPipe = runInBlocks(blockBytes, call, first);
    QCOMPARE(fromPipe.err, whole.err);
    QCOMPARE(fromPipe.out, whole.out);
    QCOMPARE(fromPipe.exitCode, 0);
}

void CliTwoTextsTest::resultsComeOutAsLinesGoIn_data()
{
    QTest::addColumn<QStringList>("tool");
    QTest::addColumn<QByteArray>("file"); // file.txt, the text that is not piped
    // What is written into the pipe, and the output it must bring before
    // anything more is written (empty: nothing to wait for); then what
    // comes once the pipe is closed.
    QTest::addColumn<QList<QByteArray>>("written");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<QByteArray>("atTheEnd");

    const QStringList merge{"merge", "--second", "file.txt"};
    const QStringList compare{"compare", "--second", "file.txt"};
    QTest::newRow("merge, second text longer") << merge << QByteArray("1\n2\n3\n")
                                               << QList<QByteArray>{"a\n", "b\n"}
                                               << QList<QByteArray>{"a\n1\n", "b\n2\n"} << QByteArray("3\n");
    QTest::newRow("merge, first text longer") << merge << QByteArray("1\n")
                                              << QList<QByteArray>{"a\n", "b\n", "c\n"}
                                              << QList<QByteArray>{"a\n1\n", "b\n", "c\n"} << QByteArray();
    QTest::newRow("merge, CR LF") << merge << QByteArray("1\n2\n") << QList<QByteArray>{"a\r\n", "b\r\n"}
                                  << QList<QByteArray>{"a\r\n1\r\n", "b\r\n2\r\n"} << QByteArray();
    // Now the roles are turned: the written 1 completes the pair a, 1, and when file.txt has no
    // more lines the written 3 comes out alone.
    QTest::newRow("merge, the second text piped")
        << QStringList{"merge", "--second", "-", "file.txt"} << QByteArray("a\nb\n")
        << QList<QByteArray>{"1\n", "2\n", "3\n"} << QList<QByteArray>{"a\n1\n", "b\n2\n", "3\n"} << QByteArray();
    // The positions as they are found; the line ends with the run.
    QTest::newRow("compare") << compare << QByteArray("x\ny\nz\n") << QList<QByteArray>{"x\n", "q\n", "z\n"}
                             << QList<QByteArray>{"Identical lines: 0", "", ",2"} << QByteArray("\n");
}

void CliTwoTextsTest::resultsComeOutAsLinesGoIn()
{
    QFETCH(QStringList, tool);
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, written);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(QByteArray, atTheEnd);

    QVERIFY(writeFile(QStringLiteral("file.txt"), file));
    // Each piece is written after the output for the one before has come, so a program that held
    // its results back until the end would fail here even if its complete output were right.
    const PipedRun run = runCliWritingInTurn(tool, written, expected, m_folder->path());
    QCOMPARE(run.outs, expected);
    QCOMPARE(run.end.out, atTheEnd);
    QCOMPARE(run.end.err, QByteArray());
    QCOMPARE(run.end.exitCode, 0);
}

void CliTwoTextsTest::unreadableTexts_data()
{
    // expectedOut holds all that the shell script prints: the program's output, then the status
    // where the script has echo $?, then a file's content where it has cat. So "1\nold" means
    // status 1 and an untouched out.txt, whose text has no line break.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedOut");
    QTest::addColumn<QByteArray>("expectedErr");
    // Whether the whole-text run gives the same; a stream keeps what was
    // written before the failure.
    QTest::addColumn<bool>("asTheWholeRun");

    const auto folderErr = [](const char *name) {
        return QStringLiteral("lexiweave-cli: %1: Is a directory\n").arg(QLatin1StringView(name)).toUtf8();
    };
    QTest::newRow("second FILE a folder") << "\"$CLI\" merge --second d a.txt; echo $?" << QByteArray("1\n")
                                          << folderErr("d") << true;
    QTest::newRow("second FILE a folder, -o stays")
        << "\"$CLI\" compare --second d a.txt -o out.txt; echo $?; cat out.txt" << QByteArray("1\nold")
        << folderErr("d") << true;
    QTest::newRow("second FILE a folder, nothing made for --partial")
        << "\"$CLI\" merge --second d a.txt -o out.txt --partial; echo $?; cat out.txt" << QByteArray("1\nold")
        << folderErr("d") << true;
    QTest::newRow("second FILE missing, -o stays")
        << "\"$CLI\" merge --second nowhere.txt a.txt -o out.txt; echo $?; cat out.txt" << QByteArray("1\nold")
        << QByteArray("lexiweave-cli: nowhere.txt: No such file or directory\n")
        << true;
    // printf turns \351 into the single byte 0xE9, which is not valid UTF-8 alone. The program
    // must reach the folder by its raw bytes, while the message shows the byte as the readable
    // text \xE9.
    QTest::newRow("second FILE a folder named in bytes that are not UTF-8")
        << "n=$(printf 'd\\351'); mkdir \"$n\"; \"$CLI\" merge --second \"$n\" a.txt; echo $?; rmdir \"$n\""
        << QByteArray("1\n") << QByteArray("lexiweave-cli: d\\xE9: Is a directory\n")
        << true;
    QTest::newRow("second FILE named in bytes that are not UTF-8")
        << "n=$(printf 'n\\351'); printf '1\\n' > \"$n\"; \"$CLI\" merge --second \"$n\" a.txt; rm \"$n\""
        << QByteArray("a\n1\nb\n") << QByteArray() << true;
    QTest::newRow("first FILE a folder") << "\"$CLI\" merge --second a.txt d; echo $?" << QByteArray("1\n")
                                         << folderErr("d") << true;
    // By the time d is reached, both lines of a.txt have been paired and written, so a, a, b, b
    // stands before status 1. A run that reads the whole texts first cannot give this output,
    // hence the false.
    QTest::newRow("a later FILE of the first text a folder: what was written stays")
        << "\"$CLI\" merge --second a.txt a.txt d; echo $?" << QByteArray("a\na\nb\nb\n1\n")
        << folderErr("d") << false;
    QTest::newRow("a later FILE of the first text a folder, -o stays")
        << "\"$CLI\" merge --second a.txt a.txt d -o out.txt; echo $?; cat out.txt" << QByteArray("1\nold")
        << folderErr("d") << true;
    // 0>w.txt opens standard input for writing, so reading it gives Bad file descriptor. It also
    // creates w.txt, which the check for leftover files has to allow.
    QTest::newRow("second text from standard input that refuses to be read")
        << "\"$CLI\" compare --second - a.txt 0>w.txt; echo $?" << QByteArray("1\n")
        << QByteArray("lexiweave-cli: standard input: Bad file descriptor\n") << true;
    // >&- closes standard output for the merge command alone, so the echo after it can still print
    // the status.
    QTest::newRow("standard output closed") << "\"$CLI\" merge --second a.txt a.txt >&-; echo $?"
                                            << QByteArray("1\n")
                                            << QByteArray("lexiweave-cli: standard output: Bad file descriptor\n")
                                            << true;
    // Read while its own output grows, it would never end: read whole first.
    QTest::newRow("a FILE that standard output appends to")
        << "\"$CLI\" merge --second a.txt a.txt >> a.txt; echo $?; cat a.txt" << QByteArray("0\na\nb\na\na\nb\nb\n")
        << QByteArray() << true;
}

void CliTwoTextsTest::unreadableTexts()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedOut);
    QFETCH(QByteArray, expectedErr);
    QFETCH(bool, asTheWholeRun);

    // Every script starts with a.txt of two lines, a folder d and an out.txt holding old; the
    // expected texts above rest on exactly this.
    const QString setUp = QStringLiteral("printf 'a\\nb\\n' > a.txt; mkdir d; printf old > out.txt; ");
    for (const char *blockBytes : {"1", "0"}) {
        if (*blockBytes == '0' && !asTheWholeRun)
            continue;
        // A fresh folder for each block size: the scripts change it, mkdir d would fail a second
        // time, and one row makes a.txt grow.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const CliRun result = runCliScript(
            QStringLiteral("export LEXIWEAVE_CLI_BLOCK_BYTES=%1; ").arg(QLatin1StringView(blockBytes)) + setUp + command,
            folder.path());
        QCOMPARE(result.err, expectedErr);
        QCOMPARE(result.out, expectedOut);
        // Nothing is left beside the output file.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(name == u"a.txt" || name == u"out.txt" || name == u"w.txt", qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(CliTwoTextsTest)
#include "tst_cli_two_texts.moc"
