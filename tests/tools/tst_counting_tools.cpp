/*
 * Drives three text tools from the outside: each test hands a tool name, an input text and a list
 * of answers to runTool, then compares what the returned host holds as results, prompts, reports
 * and messages. Small tables pin edge cases with values worked out by hand. Large tables build
 * input and expected text from the same repeated pieces or, for columns, from a plain line-by-line
 * model. Answers go to the prompts in order, and a prompt with no answer left counts as cancelled.
 * The tests share only constant tool names, so their order does not matter.
 */
#include "support/scripted_host.h"

#include <QTest>

using namespace lexiweave;

// Counting, column extraction and letter case, driven through the run
// command with scripted answers.
class CountingToolsTest : public QObject
{
    Q_OBJECT

private slots:
    void countText();
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // per row, so the two must be renamed together.
    void counts_data();
    void counts();
    void results_data();
    void results();
    void columnFailureNamesTheLine();
    void promptsAreAskedExactly_data();
    void promptsAreAskedExactly();
    void largeInputs_data();
    void largeInputs();
    void columnOfALargeTextIsEachLinesValue_data();
    void columnOfALargeTextIsEachLinesValue();
};

static const QString counting = QStringLiteral("Count Characters, Words, Lines");
static const QString column = QStringLiteral("Delimited Column Extractor Tool");
static const QString letterCase = QStringLiteral("Letter Case Converter");

using Lines = QList<int>;

static QString countReport(qint64 characters, qint64 words, qint64 lines)
{
    // CR LF stands between the three parts and not after the last. Chaining arg is fine here
    // because a number can't bring in a new % marker.
    return QStringLiteral("Number Of Characters : %1\r\nNumber Of Words : %2\r\nNumber Of Lines : %3")
        .arg(characters)
        .arg(words)
        .arg(lines);
}

void CountingToolsTest::countText()
{
    const ScriptedHost host = runTool(counting, "hello world");
    // Written out as a literal instead of through countReport, so that a slip in that helper's
    // wording can't hide behind itself.
    QCOMPARE(host.results, "Number Of Characters : 11\r\nNumber Of Words : 2\r\nNumber Of Lines : 1");
    QVERIFY(host.prompts.isEmpty());
    QCOMPARE(host.reports, QList<ErrorReport>());
    QCOMPARE(host.messages, QStringList{"Done."});
}

// The rows follow one rule. Characters are code points other than CR and LF; words are the spaces
// left after collapsing runs, plus the LFs, plus 1; lines are the CR LF pairs plus 1. A word count
// can therefore exceed the words a reader sees.
void CountingToolsTest::counts_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<qint64>("words");
    QTest::addColumn<qint64>("lines");

    // The LL suffixes matter: Qt Test checks each value against its column's type, and a plain int
    // is not a qint64.
    QTest::newRow("one word") << "one" << 3LL << 1LL << 1LL;
    // One space and one LF give 2 + 1 = 3 words, although only two letters are there; the one CR
    // LF gives 2 lines.
    QTest::newRow("space then break") << "a \r\nb" << 3LL << 3LL << 2LL;
    QTest::newRow("final break") << "a b\r\n" << 3LL << 3LL << 2LL;
    QTest::newRow("only a break") << "\r\n" << 0LL << 2LL << 2LL;
    QTest::newRow("two breaks") << "\r\n\r\n" << 0LL << 3LL << 3LL;
    // Only the middle CR and LF form a pair, hence 2 lines, but both LFs separate words, hence 3
    // words.
    QTest::newRow("pair inside lone CR and LF") << "\r\r\n\n" << 0LL << 3LL << 2LL;
    QTest::newRow("tab is no separator") << "a\tb" << 3LL << 1LL << 1LL;
    QTest::newRow("lone line feed") << "a\nb" << 2LL << 2LL << 1LL;
    QTest::newRow("lone carriage return") << "a\rb" << 2LL << 1LL << 1LL;
    QTest::newRow("no-break space is no separator") << QString::fromUtf8("a\u00A0b") << 3LL << 1LL << 1LL;
    QTest::newRow("blanks at both ends") << " a " << 3LL << 3LL << 1LL;
    QTest::newRow("runs split by a CR collapse apart") << "a  \r  b" << 6LL << 3LL << 1LL;
    // Three LFs each count, giving 3 + 1 = 4 words; a run of three spaces would leave 2 and give
    // 3.
    QTest::newRow("line-feed spaces not collapsed") << "a\n\n\nb" << 2LL << 4LL << 1LL;
    QTest::newRow("character outside the BMP counts once") << QString::fromUtf8("😀 😀") << 3LL << 2LL << 1LL;
    QTest::newRow("lone surrogate counts once") << QString(QChar(0xDC00)) << 1LL << 1LL << 1LL;
    // Twelve spaces collapse to 2, so 2 + 1 = 3 words, while the character count still takes all
    // 12: it is made on the text before collapsing.
    QTest::newRow("only spaces") << QString(12, u' ') << 12LL << 3LL << 1LL;
    QTest::newRow("100 spaces leave 2") << "a" + QString(100, u' ') + "b" << 102LL << 3LL << 1LL;

    // Large texts are counted in parts cut at CR LFs: lines with runs of
    // spaces at both ends, pairs and lone breaks, wherever the cuts fall;
    // the counts of lines joined by CR LF add up.
    const QString tricky = QString::fromUtf16(u"  a   b \r c\nd  \U0001F600 \U0001F600  ") + QString(30, u' ');
    constexpr qint64 trickyLines = 40'000;
    // One line has 16 characters up to the second emoji and 32 spaces after it, which makes 48.
    // Its space runs of 2, 3, 1, 1, 2, 1 and 32 leave 1, 2, 1, 1, 1, 1 and 3, and its lone LF adds
    // 1, which makes 11. The 39,999 joining LFs and the final 1 add one more per line, hence 12.
    QTest::newRow("1.4 million units of lines with runs of spaces at their ends")
        << (tricky + QStringLiteral("\r\n")).repeated(trickyLines - 1) + tricky << 48 * trickyLines
        << 12 * trickyLines << trickyLines;
    QTest::newRow("600,000 empty lines") << QStringLiteral("\r\n").repeated(600'000) << 0LL << 600'001LL
                                        << 600'001LL;

    // Spaces a run leaves after the collapsing passes, for runs of 1 to 12.
    const int spacesLeft[] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 2, 2};
    for (int run = 1; run <= 12; ++run) {
        // The a and b add 2 characters, and the words are the spaces left plus 1: a run of 5 gives
        // 7 characters and 2 words, a run of 9 gives 11 and 4.
        QTest::addRow("run of %d spaces", run)
            << "a" + QString(run, u' ') + "b" << qint64(run + 2) << qint64(spacesLeft[run - 1] + 1) << 1LL;
    }
}

void CountingToolsTest::counts()
{
    QFETCH(QString, input);
    QFETCH(qint64, characters);
    QFETCH(qint64, words);
    QFETCH(qint64, lines);
    QCOMPARE(runTool(counting, input).results, countReport(characters, words, lines));
}

void CountingToolsTest::results_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");
    // The line numbers the tool reports for its errors: 220 where the position can't be converted
    // to a number, 222 where a line has no column at that position. An empty list means that
    // nothing may be reported.
    QTest::addColumn<Lines>("reportedLines");

    QTest::newRow("column: second of each line") << column << "a,b,c\r\nd,e,f" << QStringList{",", "1"} << "b\r\ne" << Lines{};
    QTest::newRow("column: delimiter not trimmed") << column << "a,b" << QStringList{", ", "0"} << "a,b" << Lines{};
    QTest::newRow("column: empty delimiter, leading empties drop")
        << column << "\r\n\r\na\r\n\r\nb" << QStringList{"", "0"} << "a\r\n\r\nb" << Lines{};
    QTest::newRow("column: delimiter at both ends") << column << ",a," << QStringList{",", "1"} << "a" << Lines{};
    // The second line's value is empty, but the box already holds z, so its CR LF is still
    // written.
    QTest::newRow("column: empty last piece") << column << "y,b,z\r\nx,a," << QStringList{",", "2"} << "z\r\n" << Lines{};
    QTest::newRow("column: delimiters in a row") << column << "a,,b" << QStringList{",", "2"} << "b" << Lines{};
    QTest::newRow("column: long delimiter, no overlap") << column << "a::b:::c" << QStringList{"::", "2"} << ":c" << Lines{};
    // The text is cut into lines before the delimiter is looked for, so a delimiter holding a CR
    // LF matches nothing and each line is one whole column.
    QTest::newRow("column: delimiter across a line end") << column << "ab\r\nc,d" << QStringList{"b\r\nc", "0"} << "ab\r\nc,d" << Lines{};
    QTest::newRow("column: delimiter only in a later line") << column << "a\r\nb,c" << QStringList{",", "0"} << "a\r\nb" << Lines{};
    QTest::newRow("column: case-sensitive") << column << "aXb" << QStringList{"x", "0"} << "aXb" << Lines{};
    QTest::newRow("column: delimiter longer than the line") << column << "abc" << QStringList{"abcdef", "0"} << "abc" << Lines{};
    // Positions count from 0 and 1.5 becomes 2, so the third column is taken.
    QTest::newRow("column: position rounded half to even") << column << "a,b,c" << QStringList{",", "1.5"} << "c" << Lines{};
    QTest::newRow("column: position with blanks") << column << "a,b" << QStringList{",", " 1 "} << "b" << Lines{};
    // A failed conversion is reported but does not end the tool: the position stays 0 and the
    // first column of each line is extracted.
    QTest::newRow("column: letters as position") << column << "a,b\r\nc,d" << QStringList{",", "x"} << "a\r\nc" << Lines{220};
    QTest::newRow("column: cancel on position") << column << "a,b\r\nc,d" << QStringList{","} << "a\r\nc" << Lines{220};
    // A cancelled delimiter is empty and leaves each line whole, so position 0 gives back the
    // entire text.
    QTest::newRow("column: cancel on both") << column << "a,b\r\nc,d" << QStringList{} << "a,b\r\nc,d" << Lines{220};
    // One more than the largest signed 32-bit integer, 2147483647.
    QTest::newRow("column: position too large to convert") << column << "a,b" << QStringList{",", "2147483648"} << "a" << Lines{220};
    // Values found before the failing line stay in the results, and the walk ends there: g from
    // the fourth line is not written.
    QTest::newRow("column: third line too short") << column << "a,b\r\nc,d\r\ne\r\nf,g" << QStringList{",", "1"} << "b\r\nd" << Lines{222};
    QTest::newRow("column: empty line too short") << column << "a,b\r\n\r\nc,d" << QStringList{",", "1"} << "b" << Lines{222};
    QTest::newRow("column: first line too short") << column << "a\r\nb,c" << QStringList{",", "1"} << "" << Lines{222};
    QTest::newRow("column: negative position") << column << "a,b" << QStringList{",", "-1"} << "" << Lines{222};
    QTest::newRow("column: empty delimiter, position 1") << column << "a,b" << QStringList{"", "1"} << "" << Lines{222};

    QTest::newRow("case: upper keeps breaks") << letterCase << "ab\r\ncd\n1-e" << QStringList{"UPPER"} << "AB\r\nCD\n1-E" << Lines{};
    QTest::newRow("case: lower") << letterCase << QString::fromUtf8("AbC\r\nÉ") << QStringList{"LOWER"} << QString::fromUtf8("abc\r\né") << Lines{};
    QTest::newRow("case: sharp s grows") << letterCase << QString::fromUtf8("straße") << QStringList{"UPPER"} << "STRASSE" << Lines{};
    QTest::newRow("case: dotted capital I") << letterCase << QString::fromUtf8("İ") << QStringList{"LOWER"} << QString::fromUtf8("i\u0307") << Lines{};
    QTest::newRow("case: letter outside the BMP") << letterCase << QString::fromUtf8("𐐨") << QStringList{"UPPER"} << QString::fromUtf8("𐐀") << Lines{};
    // A sigma that ends a word becomes ς, but one standing alone, as on the second line, becomes
    // σ.
    QTest::newRow("case: final sigma in lower case") << letterCase << QString::fromUtf8("ΟΔΟΣ ΣΟΦΟΣ\r\nΣ") << QStringList{"LOWER"}
                                                     << QString::fromUtf8("οδος σοφος\r\nσ") << Lines{};
    // The answer must be exactly UPPER or LOWER. Anything else, a cancel included, leaves the
    // results empty without a report, and the tool still says it is done.
    QTest::newRow("case: answer in lower case") << letterCase << "ab" << QStringList{"upper"} << "" << Lines{};
    QTest::newRow("case: mixed case answer") << letterCase << "AB" << QStringList{"Lower"} << "" << Lines{};
    QTest::newRow("case: blank before answer") << letterCase << "ab" << QStringList{" UPPER"} << "" << Lines{};
    QTest::newRow("case: blank after answer") << letterCase << "ab" << QStringList{"UPPER "} << "" << Lines{};
    QTest::newRow("case: cancel") << letterCase << "ab" << QStringList{} << "" << Lines{};
}

void CountingToolsTest::results()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QFETCH(Lines, reportedLines);

    const ScriptedHost host = runTool(tool, input, answers);
    QCOMPARE(host.results, expected);
    QCOMPARE(linesOfReports(host), reportedLines);
    QCOMPARE(host.messages, QStringList{"Done."});
}

void CountingToolsTest::columnFailureNamesTheLine()
{
    const ScriptedHost host = runTool(column, "a,b\r\nc,d\r\ne", {",", "1"});
    // Checked before reports[0] is read: a failing QCOMPARE returns from the test, so an empty
    // list is not indexed.
    QCOMPARE(host.reports.size(), 1);
    // The line in the message counts from 1, the position from 0.
    QCOMPARE(host.reports[0].description, "Subscript out of range: line 3 has no column at position 1");
}

void CountingToolsTest::promptsAreAskedExactly_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("titles");

    // The second question is asked even when the first is cancelled.
    QTest::newRow("column") << column
                            << QStringList{"Extract a specific column of this text from each line:",
                                           "Extract a specific column of this text from each line (Insert position, numbers only):"}
                            << QStringList{"Extract text", "Column number."};
    QTest::newRow("case") << letterCase << QStringList{"Change text letter case (Type UPPER or LOWER):"}
                          << QStringList{"Letter Case."};
    QTest::newRow("counting") << counting << QStringList{} << QStringList{};
}

void CountingToolsTest::promptsAreAskedExactly()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, titles);

    // No answers are given, so every prompt is cancelled and the list still has to be complete.
    const ScriptedHost host = runTool(tool, "a");
    QStringList seenTexts;
    QStringList seenTitles;
    for (const ScriptedHost::Prompt &prompt : host.prompts) {
        seenTexts.append(prompt.text);
        seenTitles.append(prompt.title);
    }
    // Comparing whole lists checks the number and order of the prompts along with their wording.
    QCOMPARE(seenTexts, texts);
    QCOMPARE(seenTitles, titles);
}

// Texts and answers a user can paste: each must give its result, not hang.
void CountingToolsTest::largeInputs_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");

    // 5 MB where the tool's own loops do the work, which is slow in
    // sanitizer builds; 50 MB where the work is the library's.
    constexpr qint64 repeats = 700'000;
    // Each run of 3 spaces leaves 2, so 700,000 repeats give 1,400,000 spaces and, with the final
    // 1, 1,400,001 words in 4,900,000 characters.
    QTest::newRow("count: 5 MB line, runs of 3 spaces")
        << counting << QString("word   ").repeated(repeats) << QStringList{} << countReport(7 * repeats, 2 * repeats + 1, 1);
    QTest::newRow("count: 5 MB of spaces") << counting << QString(5'000'000, u' ') << QStringList{}
                                           << countReport(5'000'000, 6 + 1, 1);
    QTest::newRow("column: 5 MB line") << column << QString(5'000'000, u'a') + ",z" << QStringList{",", "1"} << "z";
    QTest::newRow("case: 50 MB line") << letterCase << QString("abc ").repeated(12'500'000) << QStringList{"UPPER"}
                                      << QString("ABC ").repeated(12'500'000);
    // Qt's own upper case rewrote the whole text for every ß.
    QTest::newRow("case: 5 MB with a sharp s on every line")
        << letterCase << QString::fromUtf8("Straße\r\n").repeated(625'000) << QStringList{"UPPER"}
        << QString::fromUtf8("STRASSE\r\n").repeated(625'000);
    // The text has no b, so the delimiter is not found and column 0 is the whole text. A search
    // comparing from the delimiter's end would match a million units at a start before it met the
    // b.
    QTest::newRow("column: 1 MB delimiter on repetitive text")
        << column << QString(2'000'000, u'a') << QStringList{QString(u'b') + QString(1'000'000, u'a'), "0"}
        << QString(2'000'000, u'a');
    // Each line's search stops at the one far delimiter: the lines between are
    // passed once, not once per line.
    QTest::newRow("column: delimiter only after 1,000,000 lines")
        << column << QString("a\r\n").repeated(1'000'000) + u',' << QStringList{",", "0"}
        << QString("a\r\n").repeated(1'000'000);
    // The final CR LF leaves an empty last line. Its column 0 is empty too, so the expected text
    // ends in a CR LF.
    QTest::newRow("column: 1 MB delimiter longer than each line")
        << column << QString("a|b\r\n").repeated(100'000) << QStringList{QString(1'000'000, u'|'), "0"}
        << QStringList(100'000, "a|b").join("\r\n") + "\r\n";
}

void CountingToolsTest::largeInputs()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);

    const ScriptedHost host = runTool(tool, input, answers);
    QVERIFY(host.results == expected); // QCOMPARE would print megabytes
    // The rows must all succeed: a position missing from any line would put a report here.
    QCOMPARE(host.reports, QList<ErrorReport>());
}

// The values line by line as the tool appends them: none written into the
// empty box until one is not empty, CR LF between the others; the first line
// without the column ends them. Its number, or 0.
static qsizetype columnValues(const QString &input, const QString &delimiter, qsizetype position, QString &values)
{
    // Lone CRs and LFs stay inside their line, since only the pair cuts.
    const QStringList lines = input.split(QStringLiteral("\r\n"));
    for (qsizetype line = 0; line < lines.size(); ++line) {
        // The delimiter must not be empty here: QString::split would then cut between all
        // characters, where the tool keeps the line whole. The position must not be negative
        // either, as the check below would let it through to the index.
        const QStringList columns = lines[line].split(delimiter);
        if (columns.size() <= position)
            return line + 1;
        // Tests the text gathered so far, not the line number: the values "", "", "y", "" give y
        // and one CR LF.
        if (!values.isEmpty())
            values += QStringLiteral("\r\n");
        values += columns[position];
    }
    return 0;
}

void CountingToolsTest::columnOfALargeTextIsEachLinesValue_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("position");

    // Megabytes, which the tool walks in parts cut at CR LFs.
    const qsizetype lines = 300'000;
    // The repeated piece does not end in a CR LF, so its last line runs into the next copy's first
    // as é,😀,xa,b, whose column 1 is still the emoji.
    QTest::newRow("lone CRs and LFs inside lines")
        << QStringLiteral("a,b\r\nc\r,d\n\r\n,,\r\n\u00E9,\U0001F600,x").repeated(lines) << "," << 1;
    // The first 300,000 values are empty and leave no trace. After them come y, an empty value
    // and, where two copies meet as z,wx,y, the value wx.
    QTest::newRow("empty values before the first other one")
        << QStringLiteral(",\r\n").repeated(lines) + QStringLiteral("x,y\r\n,\r\nz,w").repeated(lines) << "," << 1;
    QTest::newRow("delimiter of several units, the text ending in a CR LF")
        << QStringLiteral("one::two::three\r\n:::\r\n").repeated(lines) << "::" << 1;
    QTest::newRow("a line without the column far in")
        << QStringLiteral("a;b\r\n").repeated(lines) + QStringLiteral("c\r\n") + QStringLiteral("d;e\r\n").repeated(lines)
        << ";" << 1;
}

void CountingToolsTest::columnOfALargeTextIsEachLinesValue()
{
    QFETCH(QString, input);
    QFETCH(QString, delimiter);
    QFETCH(int, position);

    QString expected;
    // Fills expected as well as returning the line number, so it has to run before the
    // comparisons.
    const qsizetype missingLine = columnValues(input, delimiter, position, expected);
    const ScriptedHost host = runTool(column, input, {delimiter, QString::number(position)});
    QCOMPARE(host.results, expected);
    // At most one report, because the first line without the column ends the walk.
    QCOMPARE(host.reports.size(), missingLine > 0 ? 1 : 0);
    if (missingLine > 0)
        QCOMPARE(host.reports[0].description,
                 QStringLiteral("Subscript out of range: line %1 has no column at position %2").arg(missingLine).arg(position));
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_GUILESS_MAIN(CountingToolsTest)
#include "tst_counting_tools.moc"
