/*
 * Runs the command-line program as a separate process and compares its output, error text, exit
 * status and files with what is expected. Each row starts in a new temporary folder: writeFile()
 * puts the input there, run() passes an argument list and standard input, and contentOf() reads
 * back what the program left. Tests that need a pipe, several commands or another user go through
 * a shell script instead. Exit status 0 stands for success, 1 for a failure in the work and 2 for
 * a wrong call, and most tables come down to these three and the exact bytes written.
 */
#include "support/cli_runner.h"
#include "tools/tool_catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace lexiweave;

// lexiweave-cli as a script sees it: the real program, its arguments,
// standard input, files, standard output and error, and its exit status.
class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tools_data();
    void tools();
    void emptyInput_data();
    void emptyInput();
    void sortThenDedupeIsSortUnique();
    void lineBreaks_data();
    void lineBreaks();
    void readsFilesByTheWindowsRules_data();
    void readsFilesByTheWindowsRules();
    void encodings_data();
    void encodings();
    void outputFileReplacesTheOldOne();
    void inPlace_data();
    void inPlace();
    void inPlaceGoesOnAfterAFailure();
    void failuresKeepTheOutputFile_data();
    void failuresKeepTheOutputFile();
    void toolProblems_data();
    void toolProblems();
    void usageErrors_data();
    void usageErrors();
    void noArgumentsShowTheUsage();
    void optionsTheGetoptWay_data();
    void optionsTheGetoptWay();
    void didYouMean_data();
    void didYouMean();
    void filesTheCoreutilsWay_data();
    void filesTheCoreutilsWay();
    void informationCalls_data();
    void informationCalls();
    void helpIsTrueAndTidy();
    void largeInput();

private:
    // Gives the full path for the test's own use; the program itself gets bare names, which
    // resolve because it runs in the same folder.
    QString file(const QString &name) const { return m_folder->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes);
    QByteArray contentOf(const QString &name) const;
    CliRun run(const QStringList &arguments, const QByteArray &input = {});

    // Replaced by init() before each row, and the old folder is deleted with its object. That is
    // why there is no cleanup() here, and why a test may count the files it finds.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void CliTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// A failed check in here marks the test as failed but returns only from this helper, so the
// calling test still goes on to its own checks.
void CliTest::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

QByteArray CliTest::contentOf(const QString &name) const
{
    QFile in(file(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
}

CliRun CliTest::run(const QStringList &arguments, const QByteArray &input)
{
    return runCli(arguments, input, m_folder->path());
}

void CliTest::tools_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");    // its lines, without a final break
    QTest::addColumn<QByteArray>("second");   // written to second.txt
    QTest::addColumn<QByteArray>("expected"); // its lines, each ending in a break

    // A null array, not merely an empty one: tools() tells the two apart with isNull() and writes
    // second.txt only when a row has a second text.
    const QByteArray none;
    QTest::newRow("prefix-suffix") << QStringList{"prefix-suffix", "--prefix", "[", "--suffix", "]"}
                                   << QByteArray("a\nb") << none << QByteArray("[a]\n[b]\n");
    // A value after a space is taken even when it begins with a dash, and "--suffix=--" gives "--"
    // as the value instead of ending the options. The line "a" so becomes "-x" + "a" + "--".
    QTest::newRow("prefix-suffix: values that look like options") << QStringList{"prefix-suffix", "--prefix", "-x", "--suffix=--"}
                                                                  << QByteArray("a") << none << QByteArray("-xa--\n");
    QTest::newRow("prefix-suffix: suffix left out") << QStringList{"prefix-suffix", "--prefix", "> "}
                                                    << QByteArray("a\nb") << none << QByteArray("> a\n> b\n");
    // Both kinds of break are removed, the CR LF as well as the LF, and the one break in the
    // output is the final one that is added to the result.
    QTest::newRow("remove-line-breaks") << QStringList{"remove-line-breaks"} << QByteArray("a\nb\r\nc") << none
                                        << QByteArray("abc\n");
    // The delimiter stays at the end of its line: "a,b,c" is cut after each comma into "a,", "b,"
    // and "c".
    QTest::newRow("break-after") << QStringList{"break-after", "--after", ","} << QByteArray("a,b,c") << none
                                 << QByteArray("a,\nb,\nc\n");
    // The blanks and the fraction are accepted and the answer counts as 2, so five letters give
    // "ab", "cd" and a shorter last piece "e".
    QTest::newRow("break-every: answer converted as typed") << QStringList{"break-every", "--every", " 2.5 "}
                                                            << QByteArray("abcde") << none << QByteArray("ab\ncd\ne\n");
    // Lines are compared by position, counted from 0: position 0 has "a" in both texts, position 1
    // has "b" against "x", and position 2 has "c" in both, hence "0,2".
    QTest::newRow("compare") << QStringList{"compare", "--second", "second.txt"} << QByteArray("a\nb\nc")
                             << QByteArray("a\nx\nc\n") << QByteArray("Identical lines: 0,2\n");
    // Line breaks are not counted as characters: "a", the space, "b" and "c" make 4. The words are
    // a, b and c, and the lines are "a b" and "c".
    QTest::newRow("count") << QStringList{"count"} << QByteArray("a b\nc") << none
                           << QByteArray("Number Of Characters : 4\nNumber Of Words : 3\nNumber Of Lines : 2\n");
    // Columns count from 0, so 1 picks "b" and "d"; the further column "e" in the second line is
    // passed over.
    QTest::newRow("column") << QStringList{"column", "--delimiter", ";", "--column", "1"} << QByteArray("a;b\nc;d;e")
                            << none << QByteArray("b\nd\n");
    // The result is longer than the input, since the capital of ß is two letters. A conversion
    // letter by letter in place would not give this.
    QTest::newRow("case upper") << QStringList{"case", "--to", "upper"} << QByteArray("Straße") << none
                                << QByteArray("STRASSE\n");
    QTest::newRow("case lower, any letter case") << QStringList{"case", "--to", "LoWeR"} << QByteArray("ÀB") << none
                                                 << QByteArray("àb\n");
    // Lines alternate, starting with the first text. The second one is a line shorter, so "c"
    // follows alone at the end. Its CR LF breaks do not show in the output, which keeps the LF of
    // the first text.
    QTest::newRow("merge") << QStringList{"merge", "--second", "second.txt"} << QByteArray("a\nb\nc")
                           << QByteArray("1\r\n2\r\n") << QByteArray("a\n1\nb\n2\nc\n");
    // The empty line is numbered too: it comes out as a bare "2", and "b" gets 3.
    QTest::newRow("number") << QStringList{"number"} << QByteArray("a\n\nb") << none << QByteArray("1a\n2\n3b\n");
    // The first of equal lines stays where it was, so the order is "b", "a" and not the sorted
    // one.
    QTest::newRow("dedupe") << QStringList{"dedupe"} << QByteArray("b\na\nb\na") << none << QByteArray("b\na\n");
    QTest::newRow("remove-empty") << QStringList{"remove-empty"} << QByteArray("a\n\n\nb") << none
                                  << QByteArray("a\nb\n");
    // Ł has no decomposition in Unicode, unlike è or ź, so taking off combining marks alone would
    // leave it as it is. The row keeps that case covered.
    QTest::newRow("remove-accents") << QStringList{"remove-accents"} << QByteArray("crème brûlée\nŁódź") << none
                                    << QByteArray("creme brulee\nLodz\n");
    QTest::newRow("remove-containing") << QStringList{"remove-containing", "--containing", "x"}
                                       << QByteArray("ax\nb\nxc\nd") << none << QByteArray("b\nd\n");
    // Ordered by the numbers of the characters and not by a language's rules: C is 43, a is 61, b
    // is 62 and é is E9 in hexadecimal, so the capital comes first and the accented letter last.
    QTest::newRow("sort: code-unit order") << QStringList{"sort"} << QByteArray("b\nC\na\né") << none
                                           << QByteArray("C\na\nb\né\n");
    QTest::newRow("sort: empty lines go, by the tool's rule") << QStringList{"sort"} << QByteArray("b\n\na") << none
                                                              << QByteArray("a\nb\n");
}

void CliTest::tools()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, expected);

    if (!second.isNull())
        writeFile(QStringLiteral("second.txt"), second);
    // The same lines, however they come: without or with a final break,
    // from standard input or a file, or cut over two files.
    const qsizetype cut = input.indexOf('\n') + 1;
    // The cut falls just behind the first break, so no line is split between the files: "a\nb"
    // gives "a\n" and "b". Without a break indexOf() returns -1 and the cut is 0, which leaves
    // first.txt empty and puts the whole input in rest.txt.
    writeFile(QStringLiteral("first.txt"), input.left(cut));
    writeFile(QStringLiteral("rest.txt"), input.mid(cut));
    writeFile(QStringLiteral("whole.txt"), input + "\n");
    // Each pair holds the FILE arguments and the standard input of one call. The last form mixes
    // both: first.txt is read first, and "-" marks the place where standard input follows with the
    // rest. All five must give the same bytes.
    const QList<std::pair<QStringList, QByteArray>> forms{
        {{}, input},
        {{}, input + "\n"},
        {{"whole.txt"}, {}},
        {{"first.txt", "rest.txt"}, {}},
        {{"first.txt", "-"}, input.mid(cut)},
    };
    for (const auto &[files, standardInput] : forms) {
        const CliRun result = run(arguments + files, standardInput);
        // Checked before the output, so that a failing row shows the program's own message first.
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, expected);
        QCOMPARE(result.exitCode, 0);
    }
}

void CliTest::emptyInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Every tool with the options it needs; an empty text is no error. One
    // with figures of its own for no text has its own row.
    for (const CatalogueEntry &tool : toolCatalogue()) {
        if (tool.traits.resultOfNoText)
            continue;
        // The list begins with the tool's name, which is why its first element also serves as the
        // name of the row.
        QStringList call = exampleArguments(tool);
        // A tool with two texts gets an empty second one, so the row stays about having no text at
        // all. emptyInput() writes that file before the call.
        if (tool.asksForSecondText)
            call << "--second" << "empty.txt";
        QTest::addRow("%s: nothing", qPrintable(call.first())) << call << QByteArray() << QByteArray();
        // A lone line break ends one empty line, and the result must still be no bytes, not a
        // break of its own.
        QTest::addRow("%s: one line break", qPrintable(call.first())) << call << QByteArray("\n") << QByteArray();
    }
    QTest::newRow("count: three zeros") << QStringList{"count"} << QByteArray()
                                        << QByteArray("Number Of Characters : 0\nNumber Of Words : 0\nNumber Of Lines : 0\n");
}

void CliTest::emptyInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    writeFile(QStringLiteral("empty.txt"), QByteArray());
    const CliRun result = run(arguments, input);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, expected);
    QCOMPARE(result.exitCode, 0);
    // The empty file is named as FILE this time and standard input is left empty, so the same
    // output must come from reading a file.
    QCOMPARE(run(arguments + QStringList{"empty.txt"}).out, expected);
}

// Compares the two tools in a pipe with the system's own sort -u, which gives an expected result
// that nobody has to write down.
void CliTest::sortThenDedupeIsSortUnique()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + QByteArray::number((i * 7919) % 613) + (i % 3 ? " x" : "") + '\n';
    writeFile(QStringLiteral("in.txt"), text);
    const CliRun ours = runCliScript(QStringLiteral("\"$CLI\" sort in.txt | \"$CLI\" dedupe"), m_folder->path());
    // LC_ALL=C makes the system's sort compare bytes. For this plain ASCII text that is the same
    // order as the tool's code units; under a language's locale the two could differ.
    const CliRun theirs = runCliScript(QStringLiteral("LC_ALL=C sort -u in.txt"), m_folder->path());
    QCOMPARE(ours.exitCode, 0);
    // Two empty outputs would be equal as well, so the comparison below counts only once the
    // system's sort has delivered something.
    QVERIFY(!theirs.out.isEmpty());
    QCOMPARE(ours.out, theirs.out);
}

void CliTest::lineBreaks_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // The rows without --to run through sort, so their expected lines are in sorted order and also
    // end in a break, whether the input ended in one or not.
    QTest::newRow("LF stays LF") << QStringList() << QByteArray("b\na\n") << QByteArray("a\nb\n");
    QTest::newRow("CR LF stays CR LF") << QStringList() << QByteArray("b\r\na\r\n") << QByteArray("a\r\nb\r\n");
    // A CR alone ends a line on reading but is not written back: the output takes CR LF for it.
    QTest::newRow("lone CR gives CR LF") << QStringList() << QByteArray("b\ra") << QByteArray("a\r\nb\r\n");
    QTest::newRow("final lone CR ends the line") << QStringList() << QByteArray("b\ra\r") << QByteArray("a\r\nb\r\n");
    // The style of the first break is used for the whole output. Here CR LF comes first, so the
    // later LF is written as CR LF too; in the next row LF comes first and the lone CR turns into
    // LF.
    QTest::newRow("first break decides") << QStringList() << QByteArray("c\r\nb\na") << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("LF before a CR decides") << QStringList() << QByteArray("b\na\rc") << QByteArray("a\nb\nc\n");
    QTest::newRow("no break gives LF") << QStringList{"--to", "upper"} << QByteArray("x") << QByteArray("X\n");
    QTest::newRow("forced crlf") << QStringList{"--line-breaks", "crlf"} << QByteArray("b\na") << QByteArray("a\r\nb\r\n");
    // The value is given in capitals on purpose: the name of the style is accepted in either
    // letter case.
    QTest::newRow("forced lf") << QStringList{"--line-breaks", "LF"} << QByteArray("b\r\na") << QByteArray("a\nb\n");
    // With --exact the final break belongs to the text itself, so it comes out once because it
    // went in once.
    QTest::newRow("exact: no break added, none taken") << QStringList{"--exact", "--to", "upper"}
                                                       << QByteArray("b\na\n") << QByteArray("B\nA\n");
    // The first break is looked for a read at a time.
    const QByteArray longLine(100'000, 'a');
    QTest::newRow("first break after a long line") << QStringList() << "b\r\n" + longLine << longLine + "\r\nb\r\n";
    // The mark takes 2 bytes and the 50,000 letters 2 bytes each, so the first break starts at
    // byte 100,002 and cannot be found in a short look at the beginning. The explicit lengths keep
    // the zero bytes of the pieces.
    QTest::newRow("UTF-16 first break after a long line")
        << QStringList() << QByteArray("\xFF\xFE") + QByteArray("b\0", 2).repeated(50'000) + QByteArray("\r\0\n\0a\0", 6)
        << "a\r\n" + QByteArray(50'000, 'b') + "\r\n";
}

void CliTest::lineBreaks()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    // The table has no column for the tool: a row with --to can only be meant for case, and the
    // others run sort.
    const QString tool = options.contains(QStringLiteral("--to")) ? QStringLiteral("case") : QStringLiteral("sort");
    const CliRun result = run(QStringList{tool} + options, input);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
    // A plain file and a pipe named as a file are read their own ways: the same style.
    writeFile(QStringLiteral("in.txt"), input);
    QCOMPARE(run(QStringList{tool} + options + QStringList{"in.txt"}).out, expected);
    QCOMPARE(run(QStringList{tool} + options + QStringList{"/dev/stdin"}, input).out, expected);
}

void CliTest::readsFilesByTheWindowsRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("expectedErr");

    // The literal is split after FE because "b" is a hexadecimal digit and would be read as part
    // of the escape. The length 8 counts the mark and three characters of two bytes, zeros
    // included.
    QTest::newRow("UTF-16 low byte first, mark a signature") << QByteArray("\xFF\xFE" "b\0\n\0a\0", 8)
                                                             << QByteArray("a\nb\n") << QByteArray();
    QTest::newRow("UTF-16 high byte first") << QByteArray("\xFE\xFF\0b\0\n\0a", 8) << QByteArray("a\nb\n")
                                            << QByteArray();
    // The bytes are decoded before sorting: é is U+00E9 and goes behind "b", which is U+0062.
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9\nb") << QByteArray("b\n\xC3\xA9\n") << QByteArray();
    // Normally the mark is dropped from the text. Under --exact it stays in front of "b", and as
    // U+FEFF sorts behind "a", the marked line comes last there, without a final break.
    QTest::newRow("UTF-8 mark is a signature") << QByteArray("\xEF\xBB\xBF" "b\na") << QByteArray("a\nb\n")
                                               << QByteArray();
    // Bytes count from 0: "x" is 0, the break is 1, and E9 at 2 begins a UTF-8 sequence that the
    // "t" after it does not continue. Three bytes of the input are not UTF-8, yet one notice is
    // expected. The order is by decoded character: 80 is the euro sign, U+20AC, and goes last
    // although its byte is smaller than E9.
    QTest::newRow("Windows-1252, said once") << QByteArray("x\n\xE9t\xE9\n\x80")
                                             << QByteArray("x\n\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC\n")
                                             << QByteArray("lexiweave-cli: sort: %1: read as Windows-1252: byte 2 is not UTF-8\n");
    // Control bytes and a zero pass through unchanged; the output is one byte longer than the
    // input because of the final break.
    QTest::newRow("binary bytes are text too") << QByteArray("\x01\0\x02\n\x7F", 5)
                                               << QByteArray("\x01\0\x02\n\x7F\n", 6) << QByteArray();
}

void CliTest::readsFilesByTheWindowsRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, expectedErr);

    writeFile(QStringLiteral("in.txt"), bytes);
    const CliRun fromFile = run({"sort", "in.txt"});
    // The table keeps %1 where the notice names its source, so one row serves for a file and for
    // standard input.
    QCOMPARE(fromFile.err, QByteArray(expectedErr).replace("%1", "in.txt"));
    QCOMPARE(fromFile.out, expected);
    QCOMPARE(fromFile.exitCode, 0);
    // Standard input is read by the same rules; --quiet keeps the notice back.
    const CliRun fromStandardInput = run({"sort"}, bytes);
    QCOMPARE(fromStandardInput.err, QByteArray(expectedErr).replace("%1", "standard input"));
    QCOMPARE(fromStandardInput.out, expected);
    const CliRun quiet = run({"sort", "--quiet", "in.txt"});
    QCOMPARE(quiet.err, QByteArray());
    QCOMPARE(quiet.out, expected);
    // --exact keeps the window's text: a mark stays a character there.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        QCOMPARE(run({"sort", "--exact", "in.txt"}).out, QByteArray("a\n\xEF\xBB\xBF" "b"));
}

void CliTest::encodings_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    // Nothing in these bytes announces UTF-16, so the option alone decides how they are read:
    // three characters of two bytes each.
    QTest::newRow("utf-16le without a mark") << "utf-16le" << QByteArray("b\0\n\0\xE9\0", 6)
                                             << QByteArray("b\n\xC3\xA9\n");
    QTest::newRow("utf-16be, its mark a signature") << "UTF-16BE" << QByteArray("\xFE\xFF\0b", 4) << QByteArray("b\n");
    // The named encoding wins over what the bytes look like. C3 and A9 are read as two characters,
    // Ã and ©, and each is then written as two bytes of UTF-8.
    QTest::newRow("windows-1252 though it is UTF-8") << "windows-1252" << QByteArray("\xC3\xA9")
                                                     << QByteArray("\xC3\x83\xC2\xA9\n");
    // Under a forced utf-8 there is no falling back to Windows-1252: the stray E9 becomes U+FFFD,
    // written as EF BF BD.
    QTest::newRow("utf-8 with a byte that is not") << "utf-8" << QByteArray("a\xE9")
                                                   << QByteArray("a\xEF\xBF\xBD\n");
    QTest::newRow("auto is the window's rule") << "auto" << QByteArray("\xFF\xFEx\0", 4) << QByteArray("x\n");
}

void CliTest::encodings()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);

    writeFile(QStringLiteral("in.txt"), bytes);
    for (const QStringList &source : {QStringList{"in.txt"}, QStringList{"-"}}) {
        const CliRun result = run(QStringList{"sort", "--encoding", encoding} + source, bytes);
        // No notice is expected in any row, not even for the damaged UTF-8 or for Windows-1252: an
        // encoding that was asked for is not reported.
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, expected);
        QCOMPARE(result.exitCode, 0);
    }
}

void CliTest::outputFileReplacesTheOldOne()
{
    // Longer than the new content, so bytes left over from the old file would show up behind
    // "a\nb\n".
    writeFile(QStringLiteral("out.txt"), QByteArray("a much longer old text that must go entirely"));
    // Sets mode 0640. The check at the end shows that the new content is found under the same
    // rights the old file had.
    QVERIFY(QFile::setPermissions(file(QStringLiteral("out.txt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ReadGroup));
    const CliRun result = run({"sort", "-o", "out.txt"}, "b\na");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(contentOf(QStringLiteral("out.txt")), QByteArray("a\nb\n"));
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(file(QStringLiteral("out.txt"))).constData(), &status) == 0);
    // The mask removes the bits for the kind of file. The suffix u keeps both sides of QCOMPARE
    // the same type, as the mode is unsigned on Linux.
    QCOMPARE(status.st_mode & 0777, 0640u);
}

// An edited file must keep its encoding, its mark and its style of breaks, unlike ordinary output,
// which is UTF-8. Where the input lacks a final break, the expected bytes have one more in the
// file's own style.
void CliTest::inPlace_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("UTF-8 with LF") << QByteArray("b\na\n") << QByteArray("a\nb\n");
    QTest::newRow("UTF-8 with its mark and CR LF") << QByteArray("\xEF\xBB\xBF" "b\r\na") << QByteArray("\xEF\xBB\xBF" "a\r\nb\r\n");
    // The input is the mark and four characters, 10 bytes; the added CR LF takes 4 more in UTF-16,
    // which makes 14. The lines are already in order, so the final break is the whole difference.
    QTest::newRow("UTF-16 low byte first with CR LF") << QByteArray("\xFF\xFE" "b\0\r\0\n\0\xE9\0", 10)
                                                      << QByteArray("\xFF\xFE" "b\0\r\0\n\0\xE9\0\r\0\n\0", 14);
    QTest::newRow("UTF-16 high byte first") << QByteArray("\xFE\xFF\0b\0\n\0a", 8)
                                            << QByteArray("\xFE\xFF\0a\0\n\0b\0\n", 10);
    // é is written back as the single byte E9, not as the two bytes it has in UTF-8.
    QTest::newRow("Windows-1252") << QByteArray("\xE9\r\nb") << QByteArray("b\r\n\xE9\r\n");
}

void CliTest::inPlace()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);

    writeFile(QStringLiteral("in.txt"), bytes);
    // Mode 0604 is one that a newly made file would hardly get by default, so finding it
    // afterwards shows that the rights were carried over.
    QVERIFY(QFile::setPermissions(file(QStringLiteral("in.txt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ReadOther));
    // Needed for the Windows-1252 row, whose notice would otherwise appear in the error output
    // that must be empty.
    const CliRun result = run({"sort", "--quiet", "-i", "in.txt"});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(contentOf(QStringLiteral("in.txt")), expected);
    struct stat status;
    QVERIFY(::stat(QFile::encodeName(file(QStringLiteral("in.txt"))).constData(), &status) == 0);
    QCOMPARE(status.st_mode & 0777, 0604u);
}

void CliTest::inPlaceGoesOnAfterAFailure()
{
    // The middle files fail (a line without the column; a file nobody may
    // write); they stay as they were, and the others are done.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("locked")));
    writeFile(QStringLiteral("a.csv"), "1,a\n");
    writeFile(QStringLiteral("b.csv"), "2\n");
    writeFile(QStringLiteral("locked/c.csv"), "3,c\n");
    writeFile(QStringLiteral("d.csv"), "4,d\n");
    // The file may be read but not written, and the folder around it may be entered but not
    // changed. So neither writing into the file nor putting a new one in its place can work, while
    // reading it still does.
    QVERIFY(QFile::setPermissions(file(QStringLiteral("locked/c.csv")), QFileDevice::ReadOwner));
    QVERIFY(QFile::setPermissions(file(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Root is not held back by file permissions, so the locked file would be replaced after all.
    // In that case the program runs as the user nobody.
    const bool root = ::geteuid() == 0;
    const QString as = root ? QStringLiteral("setpriv --reuid=nobody --regid=nogroup --clear-groups ") : QString();
    if (root) {
        // The order matters: the recursive chmod opens the files to the other user, locked ones
        // included, and the two that follow close c.csv and its folder again. The last one lets
        // that user pass into the temporary folder itself.
        const QString everyone =
            QStringLiteral("chmod -R go+rwX . && chmod 444 locked/c.csv && chmod 555 locked && chmod o+x %1")
                .arg(m_folder->path());
        QCOMPARE(runCliScript(everyone, m_folder->path()).exitCode, 0);
    }
    // The failing files stand in the middle, so d.csv shows whether the work went on after them.
    // "1,a" becomes "a" and "4,d" becomes "d", while "2" has no column 1.
    const CliRun result = runCliScript(
        as + QStringLiteral("\"$CLI\" column --delimiter , --column 1 -i a.csv b.csv locked/c.csv d.csv"),
        m_folder->path());
    // One failure among the files is enough for status 1, even though a.csv and d.csv were done.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(contentOf(QStringLiteral("a.csv")), QByteArray("a\n"));
    QCOMPARE(contentOf(QStringLiteral("b.csv")), QByteArray("2\n"));
    QCOMPARE(contentOf(QStringLiteral("locked/c.csv")), QByteArray("3,c\n"));
    QCOMPARE(contentOf(QStringLiteral("d.csv")), QByteArray("d\n"));
    // One line is expected for each file that failed, in the order of the arguments.
    const QList<QByteArray> problems = result.err.trimmed().split('\n');
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems[0], QByteArray("lexiweave-cli: column: b.csv: line 1 has no column 1 (columns count from 0)"));
    QCOMPARE(problems[1], QByteArray("lexiweave-cli: locked/c.csv: Permission denied"));
    // Gives the write right back, since without it the temporary folder could not remove c.csv
    // when it is deleted.
    QVERIFY(QFile::setPermissions(file(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ExeOwner));
}

void CliTest::failuresKeepTheOutputFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");

    // Empty input is an error only under --exact; the plain call accepts it, as emptyInput()
    // checks.
    QTest::newRow("nothing to work on, as the window") << QStringList{"sort", "--exact", "--output", "out.txt"}
                                                       << QByteArray();
    QTest::newRow("unreadable input") << QStringList{"sort", "-o", "out.txt", "."} << QByteArray();
    QTest::newRow("usage error") << QStringList{"sort", "-o", "out.txt", "--to", "upper"} << QByteArray("x");
    // The first line already yields "b" before the second fails for want of a column, so this row
    // shows that a partial result does not reach the output file.
    QTest::newRow("failed step") << QStringList{"column", "--delimiter", ",", "--column", "1", "-o", "out.txt"}
                                 << QByteArray("a,b\nc");
}

void CliTest::failuresKeepTheOutputFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);

    writeFile(QStringLiteral("out.txt"), QByteArray("old"));
    // The rows mix wrong calls with failures in the work, which end in different statuses, so only
    // a status other than 0 is asked for.
    QVERIFY(run(arguments, input).exitCode != 0);
    QCOMPARE(contentOf(QStringLiteral("out.txt")), QByteArray("old"));
    // Hidden files are listed too: out.txt must be the only file left, with no half-written
    // temporary one beside it.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

void CliTest::toolProblems_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expectedOut");
    QTest::addColumn<QByteArray>("expectedErr");

    // A pattern for the place named in the window's wording. The rows fill in %1 on a copy,
    // because replace() changes the array it is called on.
    const QByteArray at = "line %1 of Lexiweave2021/08/31.Form1.PushButton2_Click";
    const QStringList column{"column", "--delimiter", ",", "--column", "1"};
    QTest::newRow("plain words, what was written stays") << column << QByteArray("a,b\nc,d\ne\nf,g")
                                                         << QByteArray("b\nd\n")
                                                         << QByteArray("lexiweave-cli: column: line 3 has no column 1 (columns count from 0)\n");
    // The plain sentence comes first, and --debug adds the step and the window's wording in
    // brackets behind it.
    QTest::newRow("--debug names the step") << column + QStringList{"--debug"} << QByteArray("a,b\nc")
                                            << QByteArray("b\n")
                                            << "lexiweave-cli: column: line 2 has no column 1 (columns count from 0) ("
            + QByteArray(at).replace("%1", "222") + ": Subscript out of range: line 2 has no column at position 1)\n";
    // Here the window's wording stands alone, and the "b" already written has no break after it,
    // since --exact adds none.
    QTest::newRow("--exact words it as the window") << column + QStringList{"--exact"} << QByteArray("a,b\nc")
                                                    << QByteArray("b")
                                                    << "lexiweave-cli: column: " + QByteArray(at).replace("%1", "222")
            + ": Subscript out of range: line 2 has no column at position 1\n";
    QTest::newRow("--exact: empty input") << QStringList{"dedupe", "--exact", "empty.txt"} << QByteArray()
                                          << QByteArray()
                                          << QByteArray("lexiweave-cli: dedupe: You forgot to load text to convert.\n");
    // The same tool refuses a bad number as a wrong call when --exact is absent. With it the
    // answer is converted during the work, so this is a failure with status 1.
    QTest::newRow("--exact: answer not a number") << QStringList{"break-every", "--exact", "--every", "abc"}
                                                  << QByteArray("x") << QByteArray()
                                                  << "lexiweave-cli: break-every: " + QByteArray(at).replace("%1", "160")
            + ": Type mismatch: \"abc\" is not a number\n";
    QTest::newRow("folder as FILE") << QStringList{"sort", "."} << QByteArray() << QByteArray()
                                    << QByteArray("lexiweave-cli: .: Is a directory\n");
    QTest::newRow("output into a folder") << QStringList{"sort", "-o", "."} << QByteArray("x") << QByteArray()
                                          << QByteArray("lexiweave-cli: .: Is a directory\n");
    QTest::newRow("output into a missing folder") << QStringList{"sort", "-o", "missing/out.txt"} << QByteArray("x")
                                                  << QByteArray()
                                                  << QByteArray("lexiweave-cli: missing/out.txt: No such file or directory\n");
    // The lone byte B5 is not UTF-8, so the file is read as Windows-1252. The capital of µ is
    // U+039C, which that encoding cannot store, so writing it back must fail. --quiet holds back
    // the notice about the encoding and leaves the one message to compare.
    QTest::newRow("in place, a character Windows-1252 lacks") << QStringList{"case", "--to", "upper", "-i", "--quiet", "w.txt"}
                                                             << QByteArray() << QByteArray()
                                                             << QByteArray("lexiweave-cli: w.txt: the result has characters Windows-1252 cannot hold\n");
}

void CliTest::toolProblems()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expectedOut);
    QFETCH(QByteArray, expectedErr);

    writeFile(QStringLiteral("empty.txt"), QByteArray());
    writeFile(QStringLiteral("w.txt"), QByteArray("\xB5")); // µ, whose capital is Greek
    const CliRun result = run(arguments, input);
    QCOMPARE(result.err, expectedErr);
    QCOMPARE(result.out, expectedOut);
    QCOMPARE(result.exitCode, 1);
    // Checked after each row: the failed call in place must leave the single byte as it was, and
    // the other calls have no business with the file.
    QCOMPARE(contentOf(QStringLiteral("w.txt")), QByteArray("\xB5"));
}

void CliTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Matched as the beginning of the message after the program's name, so a row may stop early,
    // as "unknown tool" does, when the rest is not its subject.
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("helpOf"); // the call whose --help the last line points to

    const QByteArray general = "lexiweave-cli";
    QTest::newRow("unknown tool") << QStringList{"shuffle"} << QByteArray("unknown tool 'shuffle'") << general;
    QTest::newRow("window name is not a tool name") << QStringList{"Sort Text Lines"} << QByteArray("unknown tool")
                                                    << general;
    QTest::newRow("unknown option") << QStringList{"sort", "--reverse"}
                                    << QByteArray("unrecognized option '--reverse'\n") << QByteArray("lexiweave-cli sort");
    // With an option that no tool has, the last line points to the general help although a tool
    // follows. In the row with --prefix before sort, the option is one that another tool has, and
    // the help named is that of sort.
    QTest::newRow("unknown option before the tool") << QStringList{"--reverse", "sort"}
                                                    << QByteArray("unrecognized option '--reverse'\n") << general;
    QTest::newRow("answer for another tool") << QStringList{"sort", "--prefix", "x"}
                                             << QByteArray("unrecognized option '--prefix'\n")
                                             << QByteArray("lexiweave-cli sort");
    QTest::newRow("answer for another tool before the tool") << QStringList{"--prefix", "x", "sort"}
                                                             << QByteArray("unrecognized option '--prefix'\n")
                                                             << QByteArray("lexiweave-cli sort");
    QTest::newRow("second text for a one-text tool") << QStringList{"number", "--second", "x"}
                                                     << QByteArray("unrecognized option '--second'\n")
                                                     << QByteArray("lexiweave-cli number");
    // A FILE that begins with a dash is read as a cluster of short options, and its first letter
    // already fails. optionsTheGetoptWay() has the two ways to name such a file.
    QTest::newRow("unknown short option: a dash-led FILE") << QStringList{"sort", "-dash.txt"}
                                                           << QByteArray("invalid option -- 'd'\n")
                                                           << QByteArray("lexiweave-cli sort");
    // The known letter i is passed over and the message names x, the one that failed.
    QTest::newRow("unknown letter in a cluster") << QStringList{"sort", "-ix", "a"}
                                                 << QByteArray("invalid option -- 'x'\n") << QByteArray("lexiweave-cli sort");
    // "--e" is the start of three options of this tool, and the message must list all three in
    // this order.
    QTest::newRow("ambiguous prefix") << QStringList{"break-every", "--e", "3"}
                                      << QByteArray("option '--e' is ambiguous; possibilities: '--every' '--encoding' "
                                                    "'--exact'\n")
                                      << QByteArray("lexiweave-cli break-every");
    QTest::newRow("flag with a value") << QStringList{"sort", "--exact=yes"}
                                       << QByteArray("option '--exact' doesn't allow an argument\n")
                                       << QByteArray("lexiweave-cli sort");
    QTest::newRow("short option without its value") << QStringList{"sort", "-o"}
                                                    << QByteArray("option requires an argument -- 'o'\n")
                                                    << QByteArray("lexiweave-cli sort");
    QTest::newRow("--to neither upper nor lower")
        << QStringList{"case", "--to", "title"}
        << QByteArray("invalid argument 'title' for '--to'\nValid arguments are:\n  - 'upper'\n  - 'lower'\n")
        << QByteArray("lexiweave-cli case");
    QTest::newRow("unknown line-break style") << QStringList{"sort", "--line-breaks", "cr"}
                                              << QByteArray("invalid argument 'cr' for '--line-breaks'\n")
                                              << QByteArray("lexiweave-cli sort");
    QTest::newRow("unknown encoding") << QStringList{"sort", "--encoding", "latin-9"}
                                      << QByteArray("invalid argument 'latin-9' for '--encoding'\nValid arguments are:\n"
                                                    "  - 'auto'\n  - 'utf-8', 'utf8'\n")
                                      << QByteArray("lexiweave-cli sort");
    QTest::newRow("option without its value") << QStringList{"remove-containing", "--containing"}
                                              << QByteArray("option '--containing' requires an argument\n")
                                              << QByteArray("lexiweave-cli remove-containing");
    QTest::newRow("case without --to") << QStringList{"case"} << QByteArray("case needs --to upper|lower\n")
                                       << QByteArray("lexiweave-cli case");
    // An empty text counts as no answer, so the message is the one for an option left out.
    QTest::newRow("remove-containing with an empty text") << QStringList{"remove-containing", "--containing", ""}
                                                          << QByteArray("remove-containing needs --containing TEXT\n")
                                                          << QByteArray("lexiweave-cli remove-containing");
    QTest::newRow("column without --column") << QStringList{"column", "--delimiter", ","}
                                             << QByteArray("column needs --column N\n") << QByteArray("lexiweave-cli column");
    QTest::newRow("column without --delimiter") << QStringList{"column", "--column", "1"}
                                                << QByteArray("column needs --delimiter TEXT\n")
                                                << QByteArray("lexiweave-cli column");
    QTest::newRow("column not a number") << QStringList{"column", "--delimiter", ",", "--column", "x"}
                                         << QByteArray("invalid argument 'x' for '--column'\n"
                                                       "Valid arguments are whole numbers of 0 or more.\n")
                                         << QByteArray("lexiweave-cli column");
    // "-1" is taken as the value of --column despite its dash and then refused for being below 0;
    // it is not reported as an unknown option.
    QTest::newRow("column below 0") << QStringList{"column", "--delimiter", ",", "--column", "-1"}
                                    << QByteArray("invalid argument '-1' for '--column'\n")
                                    << QByteArray("lexiweave-cli column");
    // The lowest number depends on the option: a column may be 0, but a line length must be at
    // least 1.
    QTest::newRow("break-every 0") << QStringList{"break-every", "--every", "0"}
                                   << QByteArray("invalid argument '0' for '--every'\n"
                                                 "Valid arguments are whole numbers of 1 or more.\n")
                                   << QByteArray("lexiweave-cli break-every");
    QTest::newRow("break-every without --every") << QStringList{"break-every"}
                                                 << QByteArray("break-every needs --every N\n")
                                                 << QByteArray("lexiweave-cli break-every");
    QTest::newRow("break-after without --after") << QStringList{"break-after"}
                                                 << QByteArray("break-after needs --after TEXT\n")
                                                 << QByteArray("lexiweave-cli break-after");
    QTest::newRow("merge without --second") << QStringList{"merge"} << QByteArray("merge needs --second FILE\n")
                                            << QByteArray("lexiweave-cli merge");
    QTest::newRow("compare without --second") << QStringList{"compare"} << QByteArray("compare needs --second FILE\n")
                                              << QByteArray("lexiweave-cli compare");
    QTest::newRow("prefix-suffix without either")
        << QStringList{"prefix-suffix"} << QByteArray("prefix-suffix needs --prefix TEXT, --suffix TEXT or both\n")
        << QByteArray("lexiweave-cli prefix-suffix");
    // No FILE is named, so the first text comes from standard input by default. "--second -" asks
    // for it again, and it can be read only once.
    QTest::newRow("standard input as FILE and second text") << QStringList{"merge", "--second", "-"}
                                                            << QByteArray("standard input is named more than once\n")
                                                            << QByteArray("lexiweave-cli merge");
    // The device name counts as standard input as well, so it clashes with the "-" that stands for
    // the FILE.
    QTest::newRow("standard input by its device name") << QStringList{"compare", "--second", "/dev/stdin", "-"}
                                                       << QByteArray("standard input is named more than once\n")
                                                       << QByteArray("lexiweave-cli compare");
    QTest::newRow("standard input twice among FILEs") << QStringList{"sort", "-", "-"}
                                                      << QByteArray("standard input is named more than once\n")
                                                      << QByteArray("lexiweave-cli sort");
    QTest::newRow("empty output name") << QStringList{"sort", "-o", ""}
                                       << QByteArray("-o takes a FILE name ('-' is standard output)\n")
                                       << QByteArray("lexiweave-cli sort");
    QTest::newRow("in place with -o") << QStringList{"sort", "-i", "-o", "x", "a"}
                                      << QByteArray("-i replaces each FILE: it takes no -o\n")
                                      << QByteArray("lexiweave-cli sort");
    // Without a FILE the input would be standard input, which has nothing that could be replaced.
    QTest::newRow("in place of standard input") << QStringList{"sort", "-i"} << QByteArray("-i needs FILEs to replace")
                                                << QByteArray("lexiweave-cli sort");
    const QByteArray accents = "lexiweave-cli remove-accents";
    QTest::newRow("converter timeout of 0") << QStringList{"remove-accents", "--converter-timeout", "0"}
                                            << QByteArray("invalid argument '0' for '--converter-timeout'\n"
                                                          "Valid arguments are whole numbers of 1 or more.\n")
                                            << accents;
    QTest::newRow("negative converter timeout") << QStringList{"remove-accents", "--converter-timeout=-5"}
                                                << QByteArray("invalid argument '-5' for '--converter-timeout'\n")
                                                << accents;
    QTest::newRow("converter timeout not a number") << QStringList{"remove-accents", "--converter-timeout", "2.5"}
                                                    << QByteArray("invalid argument '2.5' for '--converter-timeout'\n")
                                                    << accents;
    QTest::newRow("converter timeout without value") << QStringList{"remove-accents", "--converter-timeout"}
                                                     << QByteArray("option '--converter-timeout' requires an argument\n")
                                                     << accents;
    QTest::newRow("converter timeout for another tool") << QStringList{"sort", "--converter-timeout", "5"}
                                                        << QByteArray("unrecognized option '--converter-timeout'\n")
                                                        << QByteArray("lexiweave-cli sort");
    // The value itself is good here; it is the missing --exact that makes the call wrong.
    QTest::newRow("converter timeout without --exact") << QStringList{"remove-accents", "--converter-timeout", "5"}
                                                       << QByteArray("--converter-timeout needs --exact") << accents;
    QTest::newRow("completion of an unknown shell") << QStringList{"--completion", "tcsh"}
                                                    << QByteArray("invalid argument 'tcsh' for '--completion'\n")
                                                    << general;
}

void CliTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, helpOf);

    // Some text is waiting on standard input, so the empty output below also shows that a wrong
    // call does no work on it.
    const CliRun result = run(arguments, "text");
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith("lexiweave-cli: " + reason), result.err.constData());
    // The error text is checked from both ends: the reason at the start and the pointer to the
    // right help at the end. The usage itself must not be printed between them.
    QVERIFY2(result.err.endsWith("\nTry '" + helpOf + " --help' for more information.\n"), result.err.constData());
    QVERIFY2(!result.err.contains("Usage:"), result.err.constData());
}

void CliTest::noArgumentsShowTheUsage()
{
    const CliRun result = run({});
    // Calling the program with nothing counts as a wrong call: the short usage goes to the error
    // output and the status is 2, unlike --help, which prints to standard output with 0.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err, QByteArray("Usage: lexiweave-cli TOOL [OPTIONS] [FILE...]\n"
                                    "Try 'lexiweave-cli --help' for more information.\n"));
}

void CliTest::optionsTheGetoptWay_data()
{
    QTest::addColumn<QStringList>("arguments");
    // An empty value means that the result went to out.txt; the test then looks for "a" and "b" in
    // that file.
    QTest::addColumn<QByteArray>("expectedOut");

    QTest::newRow("-oFILE") << QStringList{"sort", "-oout.txt", "in.txt"} << QByteArray();
    QTest::newRow("-o FILE") << QStringList{"sort", "-o", "out.txt", "in.txt"} << QByteArray();
    QTest::newRow("--output=FILE") << QStringList{"sort", "--output=out.txt", "in.txt"} << QByteArray();
    // "--out" is accepted because just one option of sort begins that way; "--e" of break-every is
    // the opposite case among the usage errors.
    QTest::newRow("an unambiguous prefix") << QStringList{"sort", "--out", "out.txt", "in.txt"} << QByteArray();
    QTest::newRow("options after the FILE") << QStringList{"sort", "in.txt", "-o", "out.txt"} << QByteArray();
    QTest::newRow("options before the tool") << QStringList{"-o", "out.txt", "sort", "in.txt"} << QByteArray();
    // Shortened names also work for a tool's own options, after a space or with an equals sign.
    // Column 1 of "0,1" and "1,2" is 1 and 2.
    QTest::newRow("prefixes of a tool's own options")
        << QStringList{"column", "--delim", ",", "--col=1", "csv.txt"} << QByteArray("1\n2\n");
    QTest::newRow("a value that starts with a dash") << QStringList{"prefix-suffix", "--prefix", "-x", "in.txt"}
                                                     << QByteArray("-xb\n-xa\n");
    // After "--" the dash-led name is taken as a FILE. The file holds a single dash, so the output
    // "-" proves that it was the one read.
    QTest::newRow("-- ends the options") << QStringList{"sort", "--", "-dash.txt"} << QByteArray("-\n");
    QTest::newRow("./ before a dash-led FILE") << QStringList{"sort", "./-dash.txt"} << QByteArray("-\n");
    // Standard input brings "c" and in.txt brings "b" and "a"; the three are sorted together.
    QTest::newRow("a lone - is standard input") << QStringList{"sort", "-", "in.txt"} << QByteArray("a\nb\nc\n");
}

void CliTest::optionsTheGetoptWay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expectedOut);

    writeFile(QStringLiteral("in.txt"), "b\na\n");
    writeFile(QStringLiteral("csv.txt"), "0,1\n1,2\n");
    writeFile(QStringLiteral("-dash.txt"), "-\n");
    // Each row gets "c" on standard input, so a call that read it without being asked would show
    // the letter in its result.
    const CliRun result = run(arguments, "c\n");
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expectedOut);
    if (expectedOut.isEmpty())
        QCOMPARE(contentOf(QStringLiteral("out.txt")), QByteArray("a\nb\n"));
}

void CliTest::didYouMean_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meant");

    QTest::newRow("a letter too many") << "sortt" << "sort";
    QTest::newRow("two letters swapped") << "srot" << "sort";
    // "dedup" lacks one letter, and it is also the start of a single tool's name.
    QTest::newRow("a letter left out") << "dedup" << "dedupe";
    QTest::newRow("letter case") << "Sort" << "sort";
    // A swap and two added characters away from "column", which is too far for a suggestion.
    QTest::newRow("two edits in a long name") << "colunm-x" << "";
    // Four tools begin with "remove" but just one with "remove-l", so this row gets a suggestion
    // and the next, with "remove" alone, gets none.
    QTest::newRow("the start of exactly one") << "remove-l" << "remove-line-breaks";
    QTest::newRow("the start of several") << "remove" << "";
    QTest::newRow("nothing like any") << "shuffle" << "";
    // Two edits from "number", a missing "e" and a dash too many, and still near enough to be
    // suggested.
    QTest::newRow("a long name, two edits") << "numbr-" << "number";
}

void CliTest::didYouMean()
{
    QFETCH(QString, typed);
    QFETCH(QString, meant);

    const CliRun result = run({typed});
    QCOMPARE(result.exitCode, 2);
    // The lines after the first point to the help and are covered by usageErrors(), so the
    // comparison takes only what stands before the first break.
    const QByteArray first = result.err.left(result.err.indexOf('\n'));
    if (meant.isEmpty())
        QCOMPARE(first, "lexiweave-cli: unknown tool '" + typed.toUtf8() + "' (see 'lexiweave-cli --list')");
    else
        QCOMPARE(first, "lexiweave-cli: unknown tool '" + typed.toUtf8() + "'; did you mean '" + meant.toUtf8() + "'?");
}

void CliTest::filesTheCoreutilsWay_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("expectedOut");
    QTest::addColumn<QByteArray>("expectedErr");

    const QByteArray missing = "lexiweave-cli: missing.txt: No such file or directory\n";
    // The script prints the program's status with echo, so it becomes part of the expected output:
    // "1" on a line of its own, followed by whatever cat shows.
    QTest::newRow("a missing FILE") << "\"$CLI\" sort missing.txt; echo $?" << QByteArray("1\n") << missing;
    QTest::newRow("a missing second FILE") << "\"$CLI\" merge --second missing.txt f1.txt; echo $?"
                                           << QByteArray("1\n") << missing;
    // The files before and after the missing one can be read, but a joined result would be
    // incomplete. So out.txt must still hold "old", which cat prints right behind the status.
    QTest::newRow("a missing FILE among others: no output to -o")
        << "\"$CLI\" sort f1.txt missing.txt f2.txt -o out.txt; echo $?; cat out.txt" << QByteArray("1\nold")
        << missing;
    // In place, each file is a job of its own: f1.txt and f2.txt are sorted although the one
    // between them is missing, and the status is still 1.
    QTest::newRow("-i does the others") << "\"$CLI\" sort -i f1.txt missing.txt f2.txt; echo $?; cat f1.txt f2.txt"
                                        << QByteArray("1\na\nb\nc\nd\n") << missing;
    QTest::newRow("-i does the others, a folder among them")
        << "mkdir d; \"$CLI\" sort -i f1.txt d f2.txt; echo $?; cat f1.txt f2.txt" << QByteArray("1\na\nb\nc\nd\n")
        << QByteArray("lexiweave-cli: sort: d: only a regular file can be replaced\n");
    QTest::newRow("a folder") << "mkdir d; \"$CLI\" count d; echo $?" << QByteArray("1\n")
                              << QByteArray("lexiweave-cli: d: Is a directory\n");
    // The shell's printf makes a name with an escape character and a tab. The message must show
    // them as \x1B and \x09, so that a file name cannot change the terminal's colours or layout.
    QTest::newRow("a name with control characters")
        << "n=$(printf 'a\\033[31m\\tb'); \"$CLI\" sort \"$n\"; echo $?" << QByteArray("1\n")
        << QByteArray("lexiweave-cli: a\\x1B[31m\\x09b: No such file or directory\n");
}

void CliTest::filesTheCoreutilsWay()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, expectedOut);
    QFETCH(QByteArray, expectedErr);

    writeFile(QStringLiteral("f1.txt"), "b\na\n");
    writeFile(QStringLiteral("f2.txt"), "d\nc\n");
    writeFile(QStringLiteral("out.txt"), "old");
    const CliRun result = runCliScript(command, m_folder->path());
    QCOMPARE(result.err, expectedErr);
    QCOMPARE(result.out, expectedOut);
}

void CliTest::informationCalls_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Pieces that must occur somewhere in the output, in any order. The help can grow without
    // changes here as long as these remain.
    QTest::addColumn<QByteArrayList>("expectedParts");

    // The blanks belong to the check: the short names are filled up to 20 characters, so the long
    // names start in one column.
    QTest::newRow("list") << QStringList{"--list"}
                          << QByteArrayList{"prefix-suffix       Add Prefix/Suffix Into Each Text Line\n",
                                            "sort                Sort Text Lines\n"};
    QTest::newRow("version") << QStringList{"--version"} << QByteArrayList{"lexiweave-cli 1.0\n"};
    QTest::newRow("help") << QStringList{"--help"}
                          << QByteArrayList{"Usage: lexiweave-cli TOOL [OPTIONS] [FILE...]\n", "--output", "--in-place",
                                            "--exact", "dedupe ", "'man lexiweave-cli'"};
    QTest::newRow("tool help") << QStringList{"column", "--help"}
                               << QByteArrayList{"Usage: lexiweave-cli column [OPTIONS] [FILE...]\n",
                                                 "Delimited Column Extractor Tool", "--delimiter <TEXT>",
                                                 "--column <N>", "count from 0", "'man lexiweave-cli'"};
    QTest::newRow("accent tool help") << QStringList{"remove-accents", "--help"}
                                      << QByteArrayList{"Remove Letter Accents", "--converter-timeout <SECONDS>"};
    // The h in the cluster is acted on before the -i is found to have no FILE, which alone would
    // be a wrong call.
    QTest::newRow("clustered flags") << QStringList{"sort", "-ih"}
                                     << QByteArrayList{"Usage: lexiweave-cli sort [OPTIONS] [FILE...]\n"};
    for (const char *tool : {"sort", "dedupe"})
        QTest::addRow("%s help", tool) << QStringList{tool, "--help"} << QByteArrayList{"--memory <SIZE>", "$TMPDIR"};
}

void CliTest::informationCalls()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, expectedParts);

    const CliRun result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    for (const QByteArray &part : expectedParts)
        QVERIFY2(result.out.contains(part), result.out.constData());
    if (arguments.first() == u"column")
        QVERIFY2(!result.out.contains("--prefix"), "a tool's help lists only its own options");
}

void CliTest::helpIsTrueAndTidy()
{
    // Starts with the general help, a call of one argument, and adds one call of two arguments for
    // each tool. The size of the call later tells the two kinds apart.
    QList<QStringList> calls{{"--help"}};
    for (const CatalogueEntry &tool : toolCatalogue())
        calls.append({tool.shortName.toString(), "--help"});
    for (const QStringList &call : calls) {
        const CliRun result = run(call);
        QCOMPARE(result.exitCode, 0);
        // The line is decoded before it is measured, so a letter that takes several bytes in UTF-8
        // counts as one character towards the 80.
        for (const QByteArray &line : result.out.split('\n'))
            QVERIFY2(QString::fromUtf8(line).size() <= 80, line.constData());
        // The example: input, call and output each under its own heading.
        if (call.size() == 2) {
            QVERIFY2(result.out.contains("\n  input:\n") && result.out.contains("\n  call:\n      lexiweave-cli ")
                         && result.out.contains("\n  output:\n"),
                     result.out.constData());
            // simplified() turns breaks and runs of blanks into single spaces, so the sentence is
            // found wherever the help wraps it.
            QVERIFY2(result.out.simplified().contains("final line break of the input ends its last line"),
                     result.out.constData());
        }
    }
    // Numbers and plain words as a shell takes them, unquoted.
    QVERIFY(run({"break-every", "--help"}).out.contains("lexiweave-cli break-every --every 3\n"));
    QVERIFY(run({"column", "--help"}).out.simplified().contains("quotes are not understood"));
    QVERIFY(!run({"dedupe", "--help"}).out.contains("sorted through temporary files"));
    // Puts the help's sentence about the final break to the test: "a\nb\n" must count as 2 lines,
    // not as 3 with an empty one at the end.
    const CliRun count = run({"count"}, "a\nb\n");
    QVERIFY(count.out.contains("Number Of Lines : 2\n"));
}

void CliTest::largeInput()
{
    // A 5 MB single line through both directions of the pipe, and an answer
    // as long as Linux lets one argument be (128 KiB).
    const QByteArray line = QByteArray("abc,").repeated(1'250'000);
    // One byte below 128 KiB, which leaves room for the zero that ends an argument: 131,071
    // characters and that zero make 131,072.
    const QByteArray answer = QByteArray("x").repeated(128 * 1024 - 1);
    const CliRun result = run({"prefix-suffix", "--prefix", QString::fromLatin1(answer)}, line);
    QCOMPARE(result.exitCode, 0);
    // The input is a single line, so the prefix appears once and one final break is added: 131,071
    // + 5,000,000 + 1 gives 5,131,072 bytes.
    QCOMPARE(result.out.size(), answer.size() + line.size() + 1);
    QVERIFY(result.out.startsWith(answer + "abc,"));
    QVERIFY(result.out.endsWith("abc,abc,\n"));
}

// The test makes no windows, so it runs on a core application and needs no display.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
