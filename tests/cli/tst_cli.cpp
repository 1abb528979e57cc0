#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// lexiweave-cli as a script sees it: the real program, its arguments,
// standard input, files, standard output and error, and its exit status.
class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tools_data();
    void tools();
    void lineBreaks_data();
    void lineBreaks();
    void readsFilesByTheWindowsRules_data();
    void readsFilesByTheWindowsRules();
    void outputFileReplacesTheOldOne();
    void failuresKeepTheOutputFile_data();
    void failuresKeepTheOutputFile();
    void toolProblems_data();
    void toolProblems();
    void usageErrors_data();
    void usageErrors();
    void informationCalls_data();
    void informationCalls();
    void largeInput();

private:
    QString file(const QString &name) const { return m_folder->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes);
    CliRun run(const QStringList &arguments, const QByteArray &input = {});

    std::unique_ptr<QTemporaryDir> m_folder;
};

void CliTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void CliTest::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile out(file(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

CliRun CliTest::run(const QStringList &arguments, const QByteArray &input)
{
    return runCli(arguments, input, m_folder->path());
}

void CliTest::tools_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("second"); // written to second.txt
    QTest::addColumn<QByteArray>("expected");

    const QByteArray none;
    QTest::newRow("prefix-suffix") << QStringList{"prefix-suffix", "--prefix", "[", "--suffix", "]"}
                                   << QByteArray("a\nb") << none << QByteArray("[a]\n[b]");
    QTest::newRow("prefix-suffix: values that look like options") << QStringList{"prefix-suffix", "--prefix", "-x", "--suffix=--"}
                                                                  << QByteArray("a") << none << QByteArray("-xa--");
    QTest::newRow("prefix-suffix: suffix left out") << QStringList{"prefix-suffix", "--prefix", "> "}
                                                    << QByteArray("a\nb") << none << QByteArray("> a\n> b");
    QTest::newRow("remove-line-breaks") << QStringList{"remove-line-breaks"} << QByteArray("a\nb\r\nc") << none
                                        << QByteArray("abc");
    QTest::newRow("break-after") << QStringList{"break-after", "--after", ","} << QByteArray("a,b,c") << none
                                 << QByteArray("a,\nb,\nc");
    QTest::newRow("break-every: answer converted as typed") << QStringList{"break-every", "--every", " 2.5 "}
                                                            << QByteArray("abcde") << none << QByteArray("ab\ncd\ne");
    QTest::newRow("compare") << QStringList{"compare", "--second", "second.txt"} << QByteArray("a\nb\nc")
                             << QByteArray("a\nx\nc") << QByteArray("Identical lines: 0,2");
    QTest::newRow("compare: no second text") << QStringList{"compare"} << QByteArray("a") << none << QByteArray();
    QTest::newRow("count") << QStringList{"count"} << QByteArray("a b\nc") << none
                           << QByteArray("Number Of Characters : 4\nNumber Of Words : 3\nNumber Of Lines : 2");
    QTest::newRow("column") << QStringList{"column", "--delimiter", ";", "--column", "1"} << QByteArray("a;b\nc;d;e")
                            << none << QByteArray("b\nd");
    QTest::newRow("case upper") << QStringList{"case", "--to", "upper"} << QByteArray("Straße") << none
                                << QByteArray("STRASSE");
    QTest::newRow("case lower, any letter case") << QStringList{"case", "--to", "LoWeR"} << QByteArray("ÀB") << none
                                                 << QByteArray("àb");
    QTest::newRow("case left out does nothing") << QStringList{"case"} << QByteArray("x") << none << QByteArray();
    QTest::newRow("merge") << QStringList{"merge", "--second", "second.txt"} << QByteArray("a\nb\nc")
                           << QByteArray("1\r\n2") << QByteArray("a\n1\nb\n2\nc");
    QTest::newRow("number") << QStringList{"number"} << QByteArray("a\n\nb") << none << QByteArray("1a\n2\n3b");
    QTest::newRow("dedupe") << QStringList{"dedupe"} << QByteArray("b\na\nb\na") << none << QByteArray("b\na");
    QTest::newRow("remove-empty") << QStringList{"remove-empty"} << QByteArray("a\n\n\nb\n") << none
                                  << QByteArray("a\nb");
    QTest::newRow("remove-accents") << QStringList{"remove-accents"} << QByteArray("crème brûlée\nŁódź") << none
                                    << QByteArray("creme brulee\nLodz");
    QTest::newRow("remove-containing") << QStringList{"remove-containing", "--containing", "x"}
                                       << QByteArray("ax\nb\nxc\nd") << none << QByteArray("b\nd");
    QTest::newRow("sort: code-unit order") << QStringList{"sort"} << QByteArray("b\nC\na\né") << none
                                           << QByteArray("C\na\nb\né");
    QTest::newRow("sort: input from a FILE") << QStringList{"sort", "second.txt"} << QByteArray()
                                             << QByteArray("z\ny") << QByteArray("y\nz");
    QTest::newRow("sort: '-' is standard input") << QStringList{"sort", "-"} << QByteArray("z\ny") << none
                                                 << QByteArray("y\nz");
}

void CliTest::tools()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, expected);

    if (!second.isNull())
        writeFile(QStringLiteral("second.txt"), second);
    const CliRun result = run(arguments, input);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

void CliTest::lineBreaks_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("LF stays LF") << QStringList() << QByteArray("b\na\n") << QByteArray("a\nb");
    QTest::newRow("CR LF stays CR LF") << QStringList() << QByteArray("b\r\na\r\n") << QByteArray("a\r\nb");
    QTest::newRow("lone CR gives CR LF") << QStringList() << QByteArray("b\ra") << QByteArray("a\r\nb");
    QTest::newRow("first break decides") << QStringList() << QByteArray("c\r\nb\na") << QByteArray("a\r\nb\r\nc");
    QTest::newRow("LF before a CR decides") << QStringList() << QByteArray("b\na\rc") << QByteArray("a\nb\nc");
    QTest::newRow("no break gives LF") << QStringList{"--to", "upper"} << QByteArray("x") << QByteArray("X");
    QTest::newRow("forced crlf") << QStringList{"--line-breaks", "crlf"} << QByteArray("b\na") << QByteArray("a\r\nb");
    QTest::newRow("forced lf") << QStringList{"--line-breaks", "LF"} << QByteArray("b\r\na") << QByteArray("a\nb");
    // The first break is looked for a read at a time.
    const QByteArray longLine(100'000, 'a');
    QTest::newRow("first break after a long line") << QStringList() << longLine + "\r\nb" << longLine + "\r\nb";
    QTest::newRow("UTF-16 first break after a long line")
        << QStringList() << QByteArray("\xFF\xFE") + QByteArray("a\0", 2).repeated(50'000) + QByteArray("\r\0\n\0b\0", 6)
        << "b\r\n\xEF\xBB\xBF" + QByteArray(50'000, 'a');
}

void CliTest::lineBreaks()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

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

    QTest::newRow("UTF-16 low byte first, mark kept") << QByteArray("\xFF\xFE" "b\0\n\0a\0", 8)
                                                      << QByteArray("a\n\xEF\xBB\xBF" "b");
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9\nb") << QByteArray("b\n\xC3\xA9");
    QTest::newRow("Windows-1252") << QByteArray("\xE9t\xE9\n\x80") << QByteArray("\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC");
    QTest::newRow("binary bytes are text too") << QByteArray("\x01\0\x02\n\x7F", 5) << QByteArray("\x01\0\x02\n\x7F", 5);
}

void CliTest::readsFilesByTheWindowsRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);

    writeFile(QStringLiteral("in.txt"), bytes);
    const CliRun fromFile = run({"sort", "in.txt"});
    QCOMPARE(fromFile.exitCode, 0);
    QCOMPARE(fromFile.out, expected);
    // Standard input is read by the same rules.
    QCOMPARE(run({"sort"}, bytes).out, expected);
}

void CliTest::outputFileReplacesTheOldOne()
{
    writeFile(QStringLiteral("out.txt"), QByteArray("a much longer old text that must go entirely"));
    const CliRun result = run({"sort", "-o", "out.txt"}, "b\na");
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    QFile out(file(QStringLiteral("out.txt")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("a\nb"));
}

void CliTest::failuresKeepTheOutputFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("nothing to work on") << QStringList{"sort", "--output", "out.txt"} << QByteArray();
    QTest::newRow("unreadable input") << QStringList{"sort", "-o", "out.txt", "."} << QByteArray();
    QTest::newRow("usage error") << QStringList{"sort", "-o", "out.txt", "--to", "upper"} << QByteArray("x");
}

void CliTest::failuresKeepTheOutputFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);

    writeFile(QStringLiteral("out.txt"), QByteArray("old"));
    QVERIFY(run(arguments, input).exitCode != 0);
    QFile out(file(QStringLiteral("out.txt")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("old"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"out.txt"});
}

void CliTest::toolProblems_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expectedOut");
    QTest::addColumn<QByteArray>("expectedErr");

    const QByteArray at = "line %1 of Lexiweave2021/08/31.Form1.PushButton2_Click: ";
    QTest::newRow("empty standard input") << QStringList{"sort"} << QByteArray() << QByteArray()
                                          << QByteArray("lexiweave-cli: sort: You forgot to load text to convert.\n");
    QTest::newRow("empty file") << QStringList{"dedupe", "empty.txt"} << QByteArray() << QByteArray()
                                << QByteArray("lexiweave-cli: dedupe: You forgot to load text to convert.\n");
    QTest::newRow("answer not a number") << QStringList{"break-every", "--every", "abc"} << QByteArray("x")
                                         << QByteArray()
                                         << "lexiweave-cli: break-every: " + QByteArray(at).replace("%1", "160")
            + "Type mismatch: \"abc\" is not a number\n";
    QTest::newRow("report keeps what was written") << QStringList{"column", "--delimiter", ",", "--column", "1"}
                                                   << QByteArray("a,b\nc,d\ne\nf,g") << QByteArray("b\nd")
                                                   << "lexiweave-cli: column: " + QByteArray(at).replace("%1", "222")
            + "Subscript out of range: line 3 has no column at position 1\n";
    QTest::newRow("folder as FILE") << QStringList{"sort", "."} << QByteArray() << QByteArray()
                                    << QByteArray("lexiweave-cli: sort: Path/File access error: \".\" is a folder, not a file\n");
    QTest::newRow("output into a folder") << QStringList{"sort", "-o", "."} << QByteArray("x") << QByteArray()
                                          << QByteArray("lexiweave-cli: sort: Cannot write \".\": it is not an ordinary file\n");
    QTest::newRow("output into a missing folder") << QStringList{"sort", "-o", "missing/out.txt"} << QByteArray("x")
                                                  << QByteArray()
                                                  << QByteArray("lexiweave-cli: sort: Cannot write \"missing/out.txt\": No such file or directory\n");
}

void CliTest::toolProblems()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expectedOut);
    QFETCH(QByteArray, expectedErr);

    writeFile(QStringLiteral("empty.txt"), QByteArray());
    const CliRun result = run(arguments, input);
    QCOMPARE(result.err, expectedErr);
    QCOMPARE(result.out, expectedOut);
    QCOMPARE(result.exitCode, 1);
}

void CliTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("no tool") << QStringList() << QByteArray("no tool named");
    QTest::newRow("unknown tool") << QStringList{"shuffle"} << QByteArray("unknown tool 'shuffle'");
    QTest::newRow("window name is not a tool name") << QStringList{"Sort Text Lines"} << QByteArray("unknown tool");
    QTest::newRow("unknown option") << QStringList{"sort", "--reverse"} << QByteArray("Unknown option 'reverse'");
    QTest::newRow("answer for another tool") << QStringList{"sort", "--prefix", "x"}
                                             << QByteArray("sort takes no --prefix");
    QTest::newRow("second text for a one-text tool") << QStringList{"number", "--second", "x"}
                                                     << QByteArray("number takes no --second");
    QTest::newRow("--to neither upper nor lower") << QStringList{"case", "--to", "title"}
                                                  << QByteArray("--to takes upper or lower, not 'title'");
    QTest::newRow("unknown line-break style") << QStringList{"sort", "--line-breaks", "cr"}
                                              << QByteArray("--line-breaks takes lf or crlf");
    QTest::newRow("option without its value") << QStringList{"remove-containing", "--containing"}
                                              << QByteArray("Missing value after '--containing'");
    QTest::newRow("missing FILE") << QStringList{"sort", "nowhere.txt"} << QByteArray("nowhere.txt: no such file");
    QTest::newRow("missing second FILE") << QStringList{"merge", "--second", "nowhere.txt"}
                                         << QByteArray("nowhere.txt: no such file");
    QTest::newRow("two FILEs") << QStringList{"sort", "a", "b"} << QByteArray("more than one FILE: 'b'");
    QTest::newRow("converter timeout of 0") << QStringList{"remove-accents", "--converter-timeout", "0"}
                                            << QByteArray("--converter-timeout takes a whole number of seconds above 0, not '0'");
    QTest::newRow("negative converter timeout") << QStringList{"remove-accents", "--converter-timeout=-5"}
                                                << QByteArray("--converter-timeout takes a whole number of seconds above 0, not '-5'");
    QTest::newRow("converter timeout not a number") << QStringList{"remove-accents", "--converter-timeout", "2.5"}
                                                    << QByteArray("--converter-timeout takes a whole number of seconds above 0, not '2.5'");
    QTest::newRow("converter timeout without value") << QStringList{"remove-accents", "--converter-timeout"}
                                                     << QByteArray("Missing value after '--converter-timeout'.");
    QTest::newRow("converter timeout for another tool") << QStringList{"sort", "--converter-timeout", "5"}
                                                        << QByteArray("sort takes no --converter-timeout");
}

void CliTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);

    const CliRun result = run(arguments, "text");
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith("lexiweave-cli: " + reason), result.err.constData());
    QVERIFY2(result.err.contains("\nUsage: lexiweave-cli TOOL [OPTIONS] [FILE]\n"), result.err.constData());
}

void CliTest::informationCalls_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("expectedParts");

    QTest::newRow("list") << QStringList{"--list"}
                          << QByteArrayList{"prefix-suffix       Add Prefix/Suffix Into Each Text Line\n",
                                            "sort                Sort Text Lines\n"};
    QTest::newRow("version") << QStringList{"--version"} << QByteArrayList{"lexiweave-cli 1.0\n"};
    QTest::newRow("help") << QStringList{"--help"}
                          << QByteArrayList{"Usage: lexiweave-cli TOOL [OPTIONS] [FILE]\n", "--output", "dedupe "};
    QTest::newRow("tool help") << QStringList{"column", "--help"}
                               << QByteArrayList{"Usage: lexiweave-cli column [OPTIONS] [FILE]\n",
                                                 "Delimited Column Extractor Tool", "--delimiter <TEXT>",
                                                 "--column <N>"};
    QTest::newRow("accent tool help") << QStringList{"remove-accents", "--help"}
                                      << QByteArrayList{"Remove Letter Accents", "--converter-timeout <SECONDS>"};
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

void CliTest::largeInput()
{
    // A 5 MB single line through both directions of the pipe, and an answer
    // as long as Linux lets one argument be (128 KiB).
    const QByteArray line = QByteArray("abc,").repeated(1'250'000);
    const QByteArray answer = QByteArray("x").repeated(128 * 1024 - 1);
    const CliRun result = run({"prefix-suffix", "--prefix", QString::fromLatin1(answer)}, line);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.size(), answer.size() + line.size());
    QVERIFY(result.out.startsWith(answer + "abc,"));
    QVERIFY(result.out.endsWith("abc,abc,"));
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
