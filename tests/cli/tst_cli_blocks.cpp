#include "support/cli_runner.h"
#include "support/mixed_lines.h"
#include "tools/tool_catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lexiweave;

// The tools that lexiweave-cli runs block by block: cut into blocks of
// whole lines at many places (LEXIWEAVE_CLI_BLOCK_BYTES), read from files
// or a pipe, their output, messages and status are the whole-text run's
// (block size 0) to the byte, also where the lines before a block decide
// (numbers, a missing column, count's figures); a line written into a pipe
// comes out before the next is written; and a read or a tool that fails
// half-way keeps what was written and fails the run.
class CliBlocksTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void blocksGiveTheWholeResult_data();
    void blocksGiveTheWholeResult();
    void blocksCarryOnFromTheLinesBefore_data();
    void blocksCarryOnFromTheLinesBefore();
    void largeTextInBlocks_data();
    void largeTextInBlocks();
    void largeFileWithinAMemoryLimit_data();
    void largeFileWithinAMemoryLimit();
    void encodingsInBlocks_data();
    void encodingsInBlocks();
    void fileEncodingFoundBeforeTheFirstBlock_data();
    void fileEncodingFoundBeforeTheFirstBlock();
    void linesComeOutAsTheyGoIn_data();
    void linesComeOutAsTheyGoIn();
    void failedWriteEndsTheRunWhileInputStaysOpen();
    void readFailingHalfWay_data();
    void readFailingHalfWay();
    void columnMissingInALaterBlock_data();
    void columnMissingInALaterBlock();

private:
    QString file(const QString &name) const { return m_folder->filePath(name); }
    QStringList writeFiles(const QList<QByteArray> &contents);

    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

CliRun runInBlocks(qsizetype blockBytes, const QStringList &arguments, const QByteArray &standardInput = {})
{
    return runCliWithEnvironment(arguments, standardInput,
                                 {QStringLiteral("LEXIWEAVE_CLI_BLOCK_BYTES=%1").arg(blockBytes)});
}

// Every tool that runs in blocks, with options that reach each of its
// rules; one the rows leave out runs with its manual's example answers.
QList<std::pair<QByteArray, QStringList>> blockTools()
{
    QList<std::pair<QByteArray, QStringList>> tools{
        {"prefix and suffix", {"prefix-suffix", "--prefix", "<", "--suffix", ">"}},
        {"suffix alone", {"prefix-suffix", "--suffix", ";"}},
        {"neither prefix nor suffix", {"prefix-suffix", "--prefix", ""}},
        {"remove-empty", {"remove-empty"}},
        {"remove-containing", {"remove-containing", "--containing", "DEBUG"}},
        {"upper case", {"case", "--to", "upper"}},
        {"remove-accents", {"remove-accents"}},
        {"break-every", {"break-every", "--every", "3"}},
        {"break-after", {"break-after", "--after", "a"}},
        {"remove-line-breaks", {"remove-line-breaks"}},
        {"number", {"number"}},
        {"count", {"count"}},
        {"column 0", {"column", "--delimiter", " ", "--column", "0"}},
    };
    for (const CatalogueEntry &tool : toolCatalogue()) {
        const bool listed = std::any_of(tools.begin(), tools.end(), [&](const auto &row) {
            return row.second.first() == tool.shortName;
        });
        if (tool.traits.blocks != BlockJoining::WholeText && !listed)
            tools.append({tool.shortName.toUtf8(), exampleArguments(tool)});
    }
    return tools;
}

void compareRuns(const CliRun &got, const CliRun &whole)
{
    QCOMPARE(got.exitCode, whole.exitCode);
    QCOMPARE(got.err, whole.err);
    QCOMPARE(got.out, whole.out);
}

} // namespace

void CliBlocksTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

QStringList CliBlocksTest::writeFiles(const QList<QByteArray> &contents)
{
    QStringList names;
    for (const QByteArray &content : contents) {
        names.append(file(QStringLiteral("in%1.txt").arg(names.size())));
        QFile out(names.last());
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            return {};
    }
    return names;
}

void CliBlocksTest::blocksGiveTheWholeResult_data()
{
    QTest::addColumn<QStringList>("tool");
    QTest::addColumn<QList<QByteArray>>("files");

    const QList<std::pair<const char *, QList<QByteArray>>> texts{
        {"empty lines around", {"\n\na\n\nb\n\n"}},
        {"one empty line", {"\n"}},
        {"two empty lines", {"\n\n"}},
        {"no final break", {"a b\nba"}},
        {"CR LF", {"a\r\n\r\nb DEBUG\r\nc\r\n"}},
        {"lone CR", {"a\rb\r\rc"}},
        {"signature", {"\xEF\xBB\xBF" "a\nb\n"}},
        {"all lines removed", {"x DEBUG\ny DEBUG\n"}},
        {"one empty line kept among removed", {"a DEBUG\n\nb DEBUG\n"}},
        {"empty line kept first", {"\nb DEBUG\nc\n"}},
        {"empty line kept between removed ones", {"a\nx DEBUG\n\ny DEBUG\nb\n"}},
        {"spaces", {"  \n \na  b\n"}},
        {"letters", {"\xC3\x87" "a d\xC3\xA9j\xC3\xA0\n\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3\nStra\xC3\x9F" "e\n"}},
        {"a line longer than blocks", {QByteArray("x\n") + QByteArray(200, 'a') + "\nb\n"}},
        {"a first line longer than blocks", {QByteArray(200, 'a') + "\nb\n"}},
        {"one line longer than blocks", {QByteArray(200, 'a')}},
        {"one line longer than blocks, with its break", {QByteArray(200, 'a') + "\r\n"}},
        // Where a tool takes long lines cut, no cut may fall inside a
        // character or a CR LF.
        {"long lines of letters, CR LF and lone CRs",
         {"x\xC3\xA9y\xE6\x9D\xB1z\xF0\x9F\x98\x80w\r\n\xC3\xA9\r\r\n\n\xF0\x9F\x98\x80\r"}},
        {"the first break after a long line", {"abcdefgh\r\nij\nk"}},
        {"several files", {"a", "", "b\n\n", "c"}},
        {"one empty line, then a file", {"\n", "x\n"}},
        {"line breaks only in a later file", {"aa", "b\r\nc"}},
        // The signature alone is no text, also where a block ends after it.
        {"a file of the signature alone", {"a\n", "\xEF\xBB\xBF"}},
        {"the signature alone, then a file", {"\xEF\xBB\xBF", "b\n"}},
        {"a long line after the signature", {"\rb", "\xEF\xBB\xBF\xF0\x9F\x98\x80"}},
        {"a file of the UTF-16 signature alone", {"a\n", "\xFF\xFE"}},
        {"empty input", {""}},
    };
    for (const auto &[toolName, tool] : blockTools()) {
        for (const auto &[textName, files] : texts)
            QTest::addRow("%s, %s", toolName.constData(), textName) << tool << files;
    }
}

void CliBlocksTest::blocksGiveTheWholeResult()
{
    QFETCH(QStringList, tool);
    QFETCH(QList<QByteArray>, files);

    const QStringList names = writeFiles(files);
    QVERIFY(!names.isEmpty());
    const CliRun whole = runInBlocks(0, tool + names);
    QCOMPARE(whole.exitCode, 0);
    // Block size 1 cuts after every line; 3 bytes (from a pipe) group the
    // lines in other ways. The text as one block is every small file's case
    // and runs in the other tests.
    compareRuns(runInBlocks(1, tool + names), whole);
    // The last FILE from a pipe.
    QStringList piped = names;
    piped.last() = QStringLiteral("-");
    compareRuns(runInBlocks(3, tool + piped, files.last()), whole);
}

void CliBlocksTest::blocksCarryOnFromTheLinesBefore_data()
{
    QTest::addColumn<QStringList>("tool");
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<int>("wholeStatus");

    const QStringList number{"number"};
    QTest::newRow("number, past 9 and 10 lines") << number << QList<QByteArray>{QByteArray("x\n").repeated(12)} << 0;
    QTest::newRow("number, lines before in other files") << number << QList<QByteArray>{"a\nb", "\n", "c"} << 0;

    const QStringList column{"column", "--delimiter", ",", "--column", "1"};
    QTest::newRow("column, empty values first and between")
        << column << QList<QByteArray>{"a,\nb,\nc,d\ne,\nf,g\n"} << 0;
    QTest::newRow("column, only empty values") << column << QList<QByteArray>{"a,\nb,\n"} << 0;
    QTest::newRow("column, CR alone") << column << QList<QByteArray>{"a,b\rc,\re,f\r"} << 0;
    QTest::newRow("column, a line without the column in a later block")
        << column << QList<QByteArray>{"a,b\nc,d\nnone\ne,f\n"} << 1;
    QTest::newRow("column, the first line without the column") << column << QList<QByteArray>{"none\na,b\n"} << 1;
    QTest::newRow("column, without the column after empty values")
        << column << QList<QByteArray>{"a,\n,\nnone\n"} << 1;
    QTest::newRow("column, two empty lines") << column << QList<QByteArray>{"\n\n"} << 1;
    // Without a line break the lines wait for the end, where the column is found missing.
    QTest::newRow("column, one line without the column") << column << QList<QByteArray>{"none"} << 1;
    QTest::newRow("column, no line break in any FILE") << column << QList<QByteArray>{"a,b", "none"} << 1;
    QTest::newRow("column, a later FILE without the column") << column << QList<QByteArray>{"a,b\n", "c,d\nnone"}
                                                              << 1;
    QTest::newRow("column, the step named") << column + QStringList{"--debug"}
                                            << QList<QByteArray>{"a,b\nnone\n"} << 1;
    // Lines longer than a block are cut: what a piece cannot settle waits
    // for the rest of its line.
    QTest::newRow("column, long lines, the value before their end")
        << column << QList<QByteArray>{"ab,cd,ef,gh\nxyz,1\n,,\n"} << 0;
    QTest::newRow("column, long lines, the value last") << column << QList<QByteArray>{"abcdef,ghijklmn\n,xy"} << 0;
    QTest::newRow("column, a long line without the column")
        << column << QList<QByteArray>{"ab,cd\nabcdefgh\nx,y\n"} << 1;
    QTest::newRow("column, long lines of letters")
        << column << QList<QByteArray>{"\xC3\xA9\xC3\xA9,\xE6\x9D\xB1\xF0\x9F\x98\x80,x\r\n\xC3\xA9,\xC3\xA9\r\n"} << 0;
    QTest::newRow("column, a value cut by the end of its FILE") << column << QList<QByteArray>{"ab,cdef", "gh,ij\n"}
                                                                << 0;
    QTest::newRow("column, a value out before the end of its FILE")
        << column << QList<QByteArray>{"a,b,cdefgh", "ij,kl"} << 0;
    QTest::newRow("column, a FILE ending inside the column before it")
        << column << QList<QByteArray>{"abcdef", "gh,ij\n"} << 1;
    const QStringList twoUnits{"column", "--delimiter", "::", "--column", "2"};
    QTest::newRow("column, a delimiter of two characters")
        << twoUnits << QList<QByteArray>{"a::b::cc::d\nx:::y::z::\n::::::\n"} << 0;
    QTest::newRow("column, a delimiter of two characters, one short")
        << twoUnits << QList<QByteArray>{"a::bcdef:\n"} << 1;

    const QStringList count{"count"};
    QTest::newRow("count, runs of spaces at line ends")
        << count << QList<QByteArray>{"a   \n   b\n\n     \nc d  \n"} << 0;
    QTest::newRow("count, characters outside the BMP")
        << count << QList<QByteArray>{"\xF0\x9F\x98\x80 x\n\xF0\x9F\x98\x80\n"} << 0;
    QTest::newRow("count, ASCII, then not UTF-8") << count << QList<QByteArray>{"abc \nd\xE9" "f\n"} << 0;
    QTest::newRow("count, UTF-16 with a lone surrogate")
        << count << QList<QByteArray>{QByteArray("\xFF\xFE" "a\0\n\0\0\xD8\n\0b\0", 12)} << 0;
}

void CliBlocksTest::blocksCarryOnFromTheLinesBefore()
{
    QFETCH(QStringList, tool);
    QFETCH(QList<QByteArray>, files);
    QFETCH(int, wholeStatus);

    const QStringList names = writeFiles(files);
    QVERIFY(!names.isEmpty());
    const CliRun whole = runInBlocks(0, tool + names);
    QCOMPARE(whole.exitCode, wholeStatus);
    // A block for each line.
    compareRuns(runInBlocks(1, tool + names), whole);
    // The last FILE from a pipe, which a notice names otherwise.
    QStringList piped = names;
    piped.last() = QStringLiteral("-");
    const CliRun wholeFromPipe = runInBlocks(0, tool + piped, files.last());
    QCOMPARE(wholeFromPipe.exitCode, wholeStatus);
    compareRuns(runInBlocks(1, tool + piped, files.last()), wholeFromPipe);
    compareRuns(runInBlocks(3, tool + piped, files.last()), wholeFromPipe);
}

void CliBlocksTest::largeTextInBlocks_data()
{
    QTest::addColumn<QStringList>("tool");
    QTest::addColumn<qsizetype>("blockBytes");

    for (const auto &[toolName, tool] : blockTools()) {
        for (qsizetype blockBytes : {qsizetype(1), qsizetype(4093), qsizetype(65536)})
            QTest::addRow("%s, %lld bytes", toolName.constData(), qlonglong(blockBytes)) << tool << blockBytes;
    }
}

void CliBlocksTest::largeTextInBlocks()
{
    QFETCH(QStringList, tool);
    QFETCH(qsizetype, blockBytes);

    const QByteArray text = mixedLines(300'000);
    const QStringList names = writeFiles({text});
    const CliRun whole = runInBlocks(0, tool + names);
    QCOMPARE(whole.exitCode, 0);
    compareRuns(runInBlocks(blockBytes, tool + names), whole);
    compareRuns(runInBlocks(blockBytes, tool, text), whole);
}

void CliBlocksTest::largeFileWithinAMemoryLimit_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedOut");

    // 124 MB of lines, whose text alone would take twice that: the limit
    // leaves room for a few blocks, not for the whole text.
    QTest::newRow("number") << "\"$CLI\" number in.txt | tail -n 1" << QByteArray("1500000015000000\n");
    QTest::newRow("column") << "\"$CLI\" column --delimiter 5 --column 0 in.txt | tail -n 1" << QByteArray("1\n");
    // One line of 109 MB, which remove-line-breaks takes in pieces.
    QTest::newRow("remove-line-breaks, one line")
        << "tr -d '\\n' < in.txt > one.txt; \"$CLI\" remove-line-breaks one.txt | wc -c" << QByteArray("108888898\n");
    QTest::newRow("remove-line-breaks, one line from a pipe")
        << "tr -d '\\n' < in.txt | \"$CLI\" remove-line-breaks | wc -c" << QByteArray("108888898\n");
    // break-every takes it in pieces too once the output's breaks are known.
    QTest::newRow("break-every, one line")
        << "tr -d '\\n' < in.txt > one.txt; \"$CLI\" break-every --every 1000 one.txt | wc -c"
        << QByteArray("108997786\n");
    QTest::newRow("break-every, one line from a pipe, its breaks named")
        << "tr -d '\\n' < in.txt | \"$CLI\" break-every --every 1000 --line-breaks lf | wc -c"
        << QByteArray("108997786\n");
    QTest::newRow("column, one line")
        << "tr -d '\\n' < in.txt > one.txt; \"$CLI\" column --delimiter 5 --column 0 one.txt" << QByteArray("1234\n");
    QTest::newRow("column, one line without the column")
        << "tr -d '\\n' < in.txt > one.txt; \"$CLI\" column --delimiter x --column 1 one.txt 2>&1; echo $?"
        << QByteArray("lexiweave-cli: column: line 1 has no column 1 (columns count from 0)\n1\n");
    // UTF-16 is read in blocks too, from a file as from a pipe.
    QTest::newRow("number, UTF-16")
        << "iconv -f utf-8 -t utf-16 in.txt > in16.txt; \"$CLI\" number in16.txt | tail -n 1"
        << QByteArray("1500000015000000\n");
    QTest::newRow("number, UTF-16 from a pipe")
        << "iconv -f utf-8 -t utf-16 in.txt | \"$CLI\" number | tail -n 1" << QByteArray("1500000015000000\n");
    QTest::newRow("count") << "\"$CLI\" count in.txt"
                           << QByteArray("Number Of Characters : 108888897\nNumber Of Words : 15000000\n"
                                         "Number Of Lines : 15000000\n");
}

void CliBlocksTest::largeFileWithinAMemoryLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit here allows");
#endif
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedOut);

    const CliRun result =
        runCliScript(QStringLiteral("seq 1 15000000 > in.txt; ulimit -v 300000; ") + command, m_folder->path());
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, expectedOut);
}

void CliBlocksTest::encodingsInBlocks_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QByteArray>("expectedOut");
    QTest::addColumn<QByteArray>("expectedErr");

    const QByteArray asciiThenNot("abc\nd\xE9" "f\n");
    const auto notice = [](const char *subject) {
        return QStringLiteral("lexiweave-cli: case: %1: read as Windows-1252: byte 5 is not UTF-8\n")
            .arg(QLatin1StringView(subject))
            .toUtf8();
    };
    const QByteArray utf8ThenNot("\xC3\xA9\nx\n\xE9\n");
    QTest::newRow("ASCII, then not UTF-8, in a pipe")
        << asciiThenNot << false << QByteArray("ABC\nD\xC3\x89" "F\n") << notice("standard input");
    QTest::newRow("ASCII, then not UTF-8, in a file")
        << asciiThenNot << true << QByteArray("ABC\nD\xC3\x89" "F\n") << notice("in0.txt");
    // A file is looked through first: Windows-1252 throughout, as ever.
    QTest::newRow("UTF-8, then not UTF-8, in a file")
        << utf8ThenNot << true << QByteArray("\xC3\x83\xC2\xA9\nX\n\xC3\x89\n") << notice("in0.txt");
    const QByteArray utf16("\xFF\xFE" "a\0\n\0b\0\r\0\n\0", 12);
    QTest::newRow("UTF-16 in a pipe") << utf16 << false << QByteArray("A\nB\n") << QByteArray();
    QTest::newRow("UTF-16 in a file") << utf16 << true << QByteArray("A\nB\n") << QByteArray();
}

void CliBlocksTest::encodingsInBlocks()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, expectedOut);
    QFETCH(QByteArray, expectedErr);

    const QStringList tool{"case", "--to", "upper"};
    QVERIFY(QDir::setCurrent(m_folder->path()));
    const QStringList names = writeFiles({text});
    const QStringList files = fromFile ? QStringList{QStringLiteral("in0.txt")} : QStringList();
    const CliRun result = runInBlocks(1, tool + files, fromFile ? QByteArray() : text);
    QCOMPARE(result.err, expectedErr);
    QCOMPARE(result.out, expectedOut);
    QCOMPARE(result.exitCode, 0);
}

void CliBlocksTest::fileEncodingFoundBeforeTheFirstBlock_data()
{
    QTest::addColumn<QByteArray>("text");

    // A file that is not UTF-8 throughout is Windows-1252 from its first
    // block on, as it is read whole; and its first byte that is not UTF-8 is
    // named as then.
    QTest::newRow("small, not UTF-8 in a later line") << QByteArray("a\n\xC3\xA9\nb\xE9\n");
    QTest::newRow("signature, then not UTF-8") << QByteArray("\xEF\xBB\xBF" "a\n\xE9\n");
    QTest::newRow("first line longer than a block, not UTF-8 at its end")
        << QByteArray("\xC3\xA9").repeated(70'000).append("\xFF\nb\n");
    // Over 8 MB, a file is looked through in pieces of 4 MB or more at
    // once, one a core up to eight: this one in two halves on two cores,
    // in quarters on four or more, each cut near its start; its lines are
    // mostly two-byte letters, so such a cut falls inside one.
    QByteArray text = QByteArray("\xC3\xA9").repeated(50).append('\n').repeated(170'000);
    const qsizetype middle = text.size() / 2;
    QTest::newRow("UTF-8 throughout") << text;
    for (const auto &[name, at] : {std::pair{"early", qsizetype(7)}, std::pair{"at a quarter", text.size() / 4},
                                   std::pair{"at the middle", middle}, std::pair{"just past the middle", middle + 1},
                                   std::pair{"at three quarters", 3 * text.size() / 4},
                                   std::pair{"late", text.size() - 3}}) {
        QByteArray spoilt = text;
        spoilt[at] = '\xFF';
        QTest::addRow("not UTF-8 %s", name) << spoilt;
    }
    QByteArray spoiltTwice = text;
    spoiltTwice[middle - 500] = spoiltTwice[middle + 500] = '\xFF';
    QTest::newRow("not UTF-8 in both halves") << spoiltTwice;
    QByteArray spoiltLastFirst = text;
    spoiltLastFirst[text.size() - 500] = spoiltLastFirst[text.size() / 4 - 500] = '\xFF';
    QTest::newRow("not UTF-8 in the last quarter and the first") << spoiltLastFirst;
    // The style of the output's breaks comes from a later piece.
    QByteArray lateBreaks = QByteArray("\xC3\xA9").repeated(text.size() / 4);
    QTest::newRow("first break past the middle, CR LF") << lateBreaks.append(QByteArray("ab\r\n").repeated(1000));
    QByteArray cutAtTheEnd = text;
    cutAtTheEnd.chop(2); // the last line ends in half a letter
    QTest::newRow("cut off at the end") << cutAtTheEnd;
}

void CliBlocksTest::fileEncodingFoundBeforeTheFirstBlock()
{
    QFETCH(QByteArray, text);

    const QStringList names = writeFiles({text});
    // remove-line-breaks cuts a long line into blocks too.
    for (const QStringList &tool : {QStringList{"case", "--to", "upper"}, QStringList{"remove-line-breaks"}})
        compareRuns(runInBlocks(65536, tool + names), runInBlocks(0, tool + names));
}

void CliBlocksTest::linesComeOutAsTheyGoIn_data()
{
    QTest::addColumn<QStringList>("tool");
    // What is written into the pipe, and the output it must bring before
    // anything more is written (empty: nothing to wait for).
    QTest::addColumn<QList<QByteArray>>("written");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<QByteArray>("expectedErr");

    QTest::newRow("remove-containing")
        << QStringList{"remove-containing", "--containing", "DEBUG"}
        << QList<QByteArray>{"start\n", "x DEBUG\n", "y\n", "\n", "z\n"}
        << QList<QByteArray>{"start\n", "", "y\n", "\n", "z\n"} << QByteArray();
    QTest::newRow("case, CR LF") << QStringList{"case", "--to", "upper"}
                                 << QList<QByteArray>{"abc\r\n", "d\r\n", "\r\n", "e\r\n"}
                                 << QList<QByteArray>{"ABC\r\n", "D\r\n", "\r\n", "E\r\n"} << QByteArray();
    QTest::newRow("prefix-suffix, a line in two writes")
        << QStringList{"prefix-suffix", "--prefix", "<"} << QList<QByteArray>{"a\n", "b", "c\n", "d\n"}
        << QList<QByteArray>{"<a\n", "", "<bc\n", "<d\n"} << QByteArray();
    // A first line that is empty waits: alone it would be an empty input.
    QTest::newRow("first line empty") << QStringList{"break-every", "--every", "2"}
                                      << QList<QByteArray>{"\n", "abc\n", "de\n"}
                                      << QList<QByteArray>{"", "\nab\nc\n", "de\n"} << QByteArray();
    // The first lines are out before the byte shows that the text is not
    // UTF-8: Windows-1252 from there on (the whole text read at once is
    // Windows-1252 throughout).
    QTest::newRow("UTF-8, then not UTF-8") << QStringList{"case", "--to", "upper"}
                                           << QList<QByteArray>{"\xC3\xA9\n", "\xE9\n"}
                                           << QList<QByteArray>{"\xC3\x89\n", "\xC3\x89\n"}
                                           << QByteArray("lexiweave-cli: case: standard input: read as "
                                                         "Windows-1252: byte 3 is not UTF-8\n");
    QTest::newRow("UTF-16") << QStringList{"case", "--to", "upper"}
                            << QList<QByteArray>{QByteArray("\xFF\xFE" "a\0\n\0", 6), QByteArray("b\0\r\0\n\0", 6)}
                            << QList<QByteArray>{"A\n", "B\n"} << QByteArray();
    QTest::newRow("number") << QStringList{"number"} << QList<QByteArray>{"a\n", "\n", "b\n"}
                            << QList<QByteArray>{"1a\n", "2\n", "3b\n"} << QByteArray();
    // An empty value first waits for one that is not; one after it is out at once.
    QTest::newRow("column") << QStringList{"column", "--delimiter", ",", "--column", "1"}
                            << QList<QByteArray>{"x,\n", "y,z\n", "w,\n", "v,u\n"}
                            << QList<QByteArray>{"", "z\n", "\n", "u\n"} << QByteArray();
}

void CliBlocksTest::linesComeOutAsTheyGoIn()
{
    QFETCH(QStringList, tool);
    QFETCH(QList<QByteArray>, written);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(QByteArray, expectedErr);

    const PipedRun run = runCliWritingInTurn(tool, written, expected);
    QCOMPARE(run.outs, expected);
    QCOMPARE(run.end.out, QByteArray());
    QCOMPARE(run.end.err, expectedErr);
    QCOMPARE(run.end.exitCode, 0);
}

void CliBlocksTest::failedWriteEndsTheRunWhileInputStaysOpen()
{
    // The next block is being read, on a thread of its own, from a pipe
    // that stays open: the failed write must still end the program.
    QProcess cli;
    cli.start(cliProgram(), {"case", "--to", "upper", "-o", "/dev/full"});
    QVERIFY(cli.waitForStarted());
    QCOMPARE(cli.write("abc\n"), 4);
    QVERIFY(cli.waitForBytesWritten());
    QVERIFY(cli.waitForFinished(-1));
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(cli.readAllStandardError(),
             QByteArray("lexiweave-cli: /dev/full: No space left on device\n"));
}

void CliBlocksTest::readFailingHalfWay_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedOut");
    QTest::addColumn<QByteArray>("expectedErr");

    const QByteArray folderErr("lexiweave-cli: d: Is a directory\n");
    QTest::newRow("a folder after the first FILE: what was written stays")
        << "\"$CLI\" case --to upper a.txt d; echo $?" << QByteArray("A\nB\n1\n") << folderErr;
    QTest::newRow("-o keeps the old file") << "\"$CLI\" case --to upper a.txt d -o out.txt; echo $?; cat out.txt"
                                           << QByteArray("1\nold") << folderErr;
    QTest::newRow("--partial puts what was made in its place")
        << "\"$CLI\" case --to upper a.txt d -o out.txt --partial; echo $?; cat out.txt" << QByteArray("1\nA\nB\n")
        << folderErr;
    // Read while its own output grows, it would never end: read whole first.
    QTest::newRow("a FILE that standard output appends to")
        << "\"$CLI\" case --to upper a.txt >> a.txt; echo $?; cat a.txt" << QByteArray("0\na\nb\nA\nB\n")
        << QByteArray();
    // Held while the result would replace a file, the signal still ends a
    // wait for input that goes on; the old file stays.
    QTest::newRow("a termination signal while input may still come")
        << "mkfifo p; \"$CLI\" case --to upper -o out.txt < p 2> err.txt & pid=$!; exec 3> p; printf 'a\\n' >&3; "
           "sleep 1; kill -TERM $pid; { wait $pid; } 2> /dev/null; echo $?; exec 3>&-; rm p; cat out.txt err.txt; "
           "rm err.txt"
        << QByteArray("143\noldlexiweave-cli: standard input: stopped by signal 15\n") << QByteArray();
    QTest::newRow("standard input refuses to be read after the first FILE")
        << "\"$CLI\" case --to upper a.txt - 0>w.txt; echo $?" << QByteArray("A\nB\n1\n")
        << QByteArray("lexiweave-cli: standard input: Bad file descriptor\n");
}

void CliBlocksTest::readFailingHalfWay()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedOut);
    QFETCH(QByteArray, expectedErr);

    const QString setUp = QStringLiteral("printf 'a\\nb\\n' > a.txt; mkdir d; printf old > out.txt; ");
    const CliRun result = runCliScript(setUp + command, m_folder->path());
    QCOMPARE(result.err, expectedErr);
    QCOMPARE(result.out, expectedOut);
    // Nothing is left beside the output file.
    for (const QString &name : QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(name == u"a.txt" || name == u"out.txt" || name == u"w.txt", qPrintable(name));
}

void CliBlocksTest::columnMissingInALaterBlock_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedOut");

    QTest::newRow("what came before is written") << "\"$CLI\" column --delimiter , --column 1 c.txt; echo $?"
                                                 << QByteArray("b\nd\n1\n");
    QTest::newRow("-o keeps the old file")
        << "\"$CLI\" column --delimiter , --column 1 c.txt -o out.txt; echo $?; cat out.txt" << QByteArray("1\nold");
    QTest::newRow("--partial puts what was made in its place")
        << "\"$CLI\" column --delimiter , --column 1 c.txt -o out.txt --partial; echo $?; cat out.txt"
        << QByteArray("1\nb\nd\n");
}

void CliBlocksTest::columnMissingInALaterBlock()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedOut);

    // The whole text, then a block for each line.
    for (int blockBytes : {0, 1}) {
        const QString setUp = QStringLiteral("export LEXIWEAVE_CLI_BLOCK_BYTES=%1; "
                                             "printf 'a,b\\nc,d\\nnone\\ne,f\\n' > c.txt; printf old > out.txt; ")
                                  .arg(blockBytes);
        const CliRun result = runCliScript(setUp + command, m_folder->path());
        QCOMPARE(result.err, QByteArray("lexiweave-cli: column: line 3 has no column 1 (columns count from 0)\n"));
        QCOMPARE(result.out, expectedOut);
        for (const QString &name : QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(name == u"c.txt" || name == u"out.txt", qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(CliBlocksTest)
#include "tst_cli_blocks.moc"
