#include "support/kernel_sets.h"
#include "support/scripted_host.h"
#include "tools/line_rules.h"
#include "tools/line_sort.h"
#include "tools/run_command.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace lexiweave;

// The six line tools, driven through the run command with scripted answers.
class LineToolsTest : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void promptsAreAskedExactly();
    void generatedLines_data();
    void generatedLines();
    void failedReadWalksNoLines_data();
    void failedReadWalksNoLines();
    void lineCountCountsEveryCrLf_data() { addKernelSetRows(); }
    void lineCountCountsEveryCrLf();
    void sortsBeforeIsTheSortsOrder_data();
    void sortsBeforeIsTheSortsOrder();
};

// The Results append rule applied to whole pieces: leading empty pieces
// vanish, the rest are joined by CR LF.
static QString joinedAsResults(const QStringList &pieces)
{
    const auto firstKept = std::find_if(pieces.begin(), pieces.end(), [](const QString &piece) { return !piece.isEmpty(); });
    return QStringList(firstKept, pieces.end()).join(QStringLiteral("\r\n"));
}

// Lines of 0 to 11 code units drawn from a few that probe the order: U+0000
// (what a short line's missing units read as), lone CR and LF, letters, both
// halves of a surrogate pair and U+FF21. Few letters, so that many lines
// agree on long beginnings or repeat.
static QStringList randomLines(int count, quint32 seed)
{
    static const char16_t units[] = {0x0000, u'\r', u'\n', u'a', u'b', 0xD83D, 0xDE00, 0xFF21};
    QRandomGenerator random(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        const int size = int(random.bounded(12));
        for (int u = 0; u < size; ++u) {
            const QChar unit(units[random.bounded(int(std::size(units)))]);
            // No CR LF inside a line: it would cut it.
            if (!(unit == u'\n' && line.endsWith(u'\r')))
                line.append(unit);
        }
        lines.append(line);
    }
    return lines;
}

void LineToolsTest::results_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");

    const QString prefix = QStringLiteral("Add Prefix/Suffix Into Each Text Line");
    QTest::newRow("prefix: empty middle line kept") << prefix << "a\r\n\r\nb" << QStringList{"[", "]"} << "[a]\r\n[]\r\n[b]";
    QTest::newRow("prefix: leading empty piece vanishes") << prefix << "\r\nx" << QStringList{"", ""} << "x";
    QTest::newRow("prefix: spaces kept, lone LF inside line") << prefix << "a\nb" << QStringList{" <", "> "} << " <a\nb> ";
    QTest::newRow("prefix: cancel on both is empty") << prefix << "a\r\nb" << QStringList{} << "a\r\nb";

    const QString number = QStringLiteral("Number Each Text Line");
    QTest::newRow("number: empty line gets its number") << number << "a\r\n\r\nb" << QStringList{} << "1a\r\n2\r\n3b";
    QTest::newRow("number: final empty line numbered") << number << "a\r\n" << QStringList{} << "1a\r\n2";
    QTest::newRow("number: past 32767 lines") << number << QString("x\r\n").repeated(40000) + "y" << QStringList{}
                                              << [] {
                                                     QStringList lines;
                                                     for (int i = 1; i <= 40000; ++i)
                                                         lines << QString::number(i) + "x";
                                                     lines << "40001y";
                                                     return lines.join("\r\n");
                                                 }();

    const QString duplicates = QStringLiteral("Remove Duplicate Lines");
    QTest::newRow("dup: case-sensitive") << duplicates << "b\r\na\r\nb\r\nA" << QStringList{} << "b\r\na\r\nA";
    QTest::newRow("dup: empty line kept in place") << duplicates << "a\r\n\r\na\r\n" << QStringList{} << "a\r\n";
    QTest::newRow("dup: leading empty line vanishes") << duplicates << "\r\na\r\n" << QStringList{} << "a";
    QTest::newRow("dup: trailing blanks differ") << duplicates << "a \r\na\r\na " << QStringList{} << "a \r\na";

    const QString empty = QStringLiteral("Remove Empty Lines");
    QTest::newRow("empty: spaces dropped, tab kept") << empty << " \r\na\r\n\t\r\n" << QStringList{} << "a\r\n\t";
    QTest::newRow("empty: only blanks") << empty << "  \r\n\r\n " << QStringList{} << "";
    QTest::newRow("empty: kept lines untrimmed") << empty << " a \r\n\r\nb" << QStringList{} << " a \r\nb";
    QTest::newRow("empty: no-break space is not a space") << empty << QString(QChar(0xA0)) << QStringList{} << QString(QChar(0xA0));

    const QString containing = QStringLiteral("Remove Lines of Text Containing X");
    QTest::newRow("containing: keeps leading empty line") << containing << "abc\r\n\r\nABC" << QStringList{"b"} << "\r\nABC";
    QTest::newRow("containing: search keeps its spaces") << containing << "abc\r\na bc" << QStringList{" b"} << "abc";
    QTest::newRow("containing: blank answer does nothing") << containing << "abc" << QStringList{"   "} << "";
    QTest::newRow("containing: cancel does nothing") << containing << "abc" << QStringList{} << "";
    QTest::newRow("containing: every line removed") << containing << "ab\r\nb" << QStringList{"b"} << "";
    QTest::newRow("containing: only kept line empty") << containing << "\r\nb" << QStringList{"b"} << "";
    // Would take hours with a search that rescans the line at every start.
    QTest::newRow("containing: long near-miss search text") << containing
        << QString(1000000, 'a') + "\r\nxb" + QString(99999, 'a') << QStringList{"b" + QString(99999, 'a')}
        << QString(1000000, 'a');
    QTest::newRow("containing: pattern across CR LF never matches") << containing << "a\r\nb" << QStringList{"a\r"} << "a\r\nb";

    const QString sort = QStringLiteral("Sort Text Lines");
    QTest::newRow("sort: code order, empties gone") << sort << "b\r\n\r\nB\r\na\r\n10\r\n9" << QStringList{} << "10\r\n9\r\nB\r\na\r\nb";
    QTest::newRow("sort: single line") << sort << "only" << QStringList{} << "only";
    QTest::newRow("sort: in order already") << sort << "a\r\nb\r\nc" << QStringList{} << "a\r\nb\r\nc";
    QTest::newRow("sort: in order after an empty line") << sort << "\r\na\r\nb" << QStringList{} << "a\r\nb";
    QTest::newRow("sort: in order before an empty line") << sort << "a\r\nb\r\n" << QStringList{} << "a\r\nb";
    QTest::newRow("sort: two empty lines") << sort << "\r\n" << QStringList{} << "";
    QTest::newRow("sort: prefix first, duplicates kept") << sort << "ab\r\na\r\nab\r\na" << QStringList{} << "a\r\na\r\nab\r\nab";
    // Code units, not code points: the high surrogate 0xD83D sorts before U+FF21.
    QTest::newRow("sort: by 16-bit code units") << sort << QString::fromUtf8("Ａ\r\n😀\r\nz") << QStringList{}
                                                << QString::fromUtf8("z\r\n😀\r\nＡ");
    QTest::newRow("sort: no locale folding") << sort << QString::fromUtf8("é\r\nf\r\ne\r\nE") << QStringList{}
                                             << QString::fromUtf8("E\r\ne\r\nf\r\né");
}

void LineToolsTest::results()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);

    const ScriptedHost host = runTool(tool, input, answers);
    QCOMPARE(host.results, expected);
    QCOMPARE(host.reports, QList<ErrorReport>());
    QCOMPARE(host.messages, QStringList{"Done."});
}

void LineToolsTest::promptsAreAskedExactly()
{
    // Both prompts are shown even when the first is cancelled.
    ScriptedHost prefix = runTool("Add Prefix/Suffix Into Each Text Line", "a");
    QCOMPARE(prefix.prompts.size(), 2);
    QCOMPARE(prefix.prompts[0].text, "Add this prefix to each line of text");
    QCOMPARE(prefix.prompts[0].title, "Prefix");
    QCOMPARE(prefix.prompts[1].text, "Add this suffix to each line of text");
    QCOMPARE(prefix.prompts[1].title, "Suffix");

    ScriptedHost containing = runTool("Remove Lines of Text Containing X", "a", {"x"});
    QCOMPARE(containing.prompts.size(), 1);
    QCOMPARE(containing.prompts[0].text, "Remove all text lines containing specified search text: ");
    QCOMPARE(containing.prompts[0].title, "Text Containing.");

    for (const char *silent : {"Number Each Text Line", "Remove Duplicate Lines", "Remove Empty Lines", "Sort Text Lines"})
        QVERIFY2(runTool(silent, "a").prompts.isEmpty(), silent);
}

// Lines that agree on long beginnings, or entirely: a few nested stems (each
// the one before with more units, some of them across the sort's four-unit
// and block boundaries) with short random tails, and many exact repeats.
static QStringList linesSharingBeginnings(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const QStringList tails = randomLines(count, seed);
    QStringList stems{QString()};
    for (const int more : {3, 1, 28, 1, 3, 64, 150})
        stems.append(stems.last() + randomLines(1, random.generate()).constFirst().leftJustified(more, u'a', true));
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && random.bounded(3) == 0)
            lines.append(lines[int(random.bounded(i))]);
        else
            lines.append(stems[int(random.bounded(qsizetype(stems.size())))] + tails[i].left(int(random.bounded(4))));
        // Where a stem ends in CR and a tail begins with LF, the join would cut the line.
        lines.last().replace(QStringLiteral("\r\n"), QStringLiteral("\rb"));
    }
    return lines;
}

// Plain code-unit order, one unit after the other.
static QStringList sortedByCodeUnits(QStringList lines)
{
    std::sort(lines.begin(), lines.end(), [](const QString &left, const QString &right) {
        return std::lexicographical_compare(left.utf16(), left.utf16() + left.size(), right.utf16(),
                                            right.utf16() + right.size());
    });
    return lines;
}

// Many generated lines, against results built from QString's own order
// (code units) and a set of whole strings. The large tables take the
// paths that only long inputs take (the sort's two threads).
void LineToolsTest::generatedLines_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    for (const int count : {1'000, 100'000}) {
        const QStringList lines = randomLines(count, quint32(count));
        const QString input = lines.join(QStringLiteral("\r\n"));

        QStringList sorted = lines;
        sorted.sort();
        QTest::addRow("sort: %d lines", count) << QStringLiteral("Sort Text Lines") << input << joinedAsResults(sorted);

        QStringList firstOccurrences;
        QSet<QString> seen;
        for (const QString &line : lines) {
            if (!seen.contains(line)) {
                seen.insert(line);
                firstOccurrences.append(line);
            }
        }
        QTest::addRow("dup: %d lines", count) << QStringLiteral("Remove Duplicate Lines") << input
                                              << joinedAsResults(firstOccurrences);
    }
    for (const int count : {1'000, 100'000}) {
        const QStringList lines = linesSharingBeginnings(count, quint32(count) + 1);
        QTest::addRow("sort: %d lines sharing beginnings", count)
            << QStringLiteral("Sort Text Lines") << lines.join(QStringLiteral("\r\n"))
            << joinedAsResults(sortedByCodeUnits(lines));
    }
    // A long line many times over, a few copies cut short or changed in
    // their last unit among them.
    QStringList copies(40'000, QString(500, u'x'));
    for (int i = 0; i < copies.size(); i += 997)
        copies[i].chop(i % 3);
    for (int i = 0; i < copies.size(); i += 1009)
        copies[i].back() = i % 2 ? u'w' : u'y';
    QTest::newRow("sort: equal long lines") << QStringLiteral("Sort Text Lines") << copies.join(QStringLiteral("\r\n"))
                                            << joinedAsResults(sortedByCodeUnits(copies));
    // Long lines that agree on all but their last unit, or entirely.
    const QString longLine(100'000, u'a');
    QTest::newRow("sort: long lines differing at the end")
        << QStringLiteral("Sort Text Lines") << longLine + "c\r\n" + longLine + "b\r\n" + longLine + "\r\n" + longLine + "b"
        << longLine + "\r\n" + longLine + "b\r\n" + longLine + "b\r\n" + longLine + "c";
}

void LineToolsTest::generatedLines()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    const ScriptedHost host = runTool(tool, input);
    QVERIFY(host.results == expected); // QCOMPARE would print long texts
    QCOMPARE(host.reports, QList<ErrorReport>());
}

void LineToolsTest::failedReadWalksNoLines_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("readLine");
    QTest::newRow("prefix") << "Add Prefix/Suffix Into Each Text Line" << QStringList{"[", "]"} << 124;
    QTest::newRow("number") << "Number Each Text Line" << QStringList{} << 282;
    QTest::newRow("duplicates") << "Remove Duplicate Lines" << QStringList{} << 298;
    QTest::newRow("empty") << "Remove Empty Lines" << QStringList{} << 318;
    QTest::newRow("containing") << "Remove Lines of Text Containing X" << QStringList{"x"} << 358;
    QTest::newRow("column") << "Delimited Column Extractor Tool" << QStringList{",", "0"} << 222;
}

// A read of the input box that fails is reported at its line, and no line is
// walked after it: not even the one empty line of an empty text.
void LineToolsTest::failedReadWalksNoLines()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, answers);
    QFETCH(int, readLine);

    ScriptedHost host;
    host.toolName = tool;
    host.input = QStringLiteral("a");
    host.inputFails = true;
    host.answers = answers;
    RunCommand command;
    host.press(command);
    QCOMPARE(linesOfReports(host), QList<int>{readLine});
    QCOMPARE(host.results, QString());
}

void LineToolsTest::lineCountCountsEveryCrLf()
{
    // Every length around the eight-unit chunks (a CR LF may straddle two),
    // and one long enough for the counters to be summed on the way.
    QFETCH(int, kernels);
    const KernelSetInUse kernelSet(kernels);
    QRandomGenerator random(7);
    for (const qsizetype length : {0, 1, 2, 7, 8, 9, 15, 16, 17, 33, 300'000}) {
        QString text;
        for (qsizetype i = 0; i < length; ++i)
            text.append(QChar(random.bounded(3) == 0 ? u'\n' : random.bounded(2) == 0 ? u'\r' : u'x'));
        QCOMPARE(lineCount(text), text.count(QStringLiteral("\r\n")) + 1);
    }
    QCOMPARE(lineCount(QStringLiteral("\r\n").repeated(150'000)), 150'001);
    QCOMPARE(lineCount(QString(300'000, u'\n')), 1);
    // A large text is counted in parts side by side: its CR LFs, after CRs
    // of their own, meet the cuts at every place, and so does a run of CRs.
    for (qsizetype shift = 0; shift < 3; ++shift)
        QCOMPARE(lineCount(QString(shift, u'x') + QStringLiteral("\r\r\n").repeated(400'000)), 400'001);
    QCOMPARE(lineCount(QString(1 << 21, u'\r') + u'\n'), 2);
}

// The command line merges runs sorted by the engine with sortsBefore: the
// two must agree on every pair, or a merged result would differ from the
// whole-text sort.
void LineToolsTest::sortsBeforeIsTheSortsOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one thread") << 2000;
    QTest::newRow("two threads") << 40000;
}

void LineToolsTest::sortsBeforeIsTheSortsOrder()
{
    QFETCH(int, count);

    const QString text = randomLines(count, 20261217).join(QStringLiteral("\r\n"));
    std::vector<SortLine> lines = sortLinesOf(text);
    sortInCodeUnitOrder(lines);
    QStringList byEngine;
    for (const SortLine &line : lines)
        byEngine.append(line.text().toString());
    QStringList bySortsBefore = randomLines(count, 20261217);
    std::sort(bySortsBefore.begin(), bySortsBefore.end(),
              [](const QString &left, const QString &right) { return sortsBefore(left, right); });
    QCOMPARE(byEngine, bySortsBefore);
}

QTEST_GUILESS_MAIN(LineToolsTest)
#include "tst_line_tools.moc"
