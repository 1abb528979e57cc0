/*
 * Checks a comparison and a line-by-line merge of two texts in two ways that must agree. One table
 * of texts and expected results feeds both: results() runs the complete tool through a scripted
 * host, while rulesTakeALineAtATime() feeds the line rules directly and collects what they write
 * as it comes. Lines are divided at CR LF alone; a lone CR or LF belongs to its line. Further
 * tests cover the dialog's title and texts of very unequal length, whose expected results are
 * built in plain loops.
 */
#include "support/scripted_host.h"
#include "tools/run_command.h"
#include "tools/two_text_tools.h"

#include <QTest>

using namespace lexiweave;

// Compare and Merge, driven through the run command; the second text is what
// the multi-line dialog returns.
class TwoTextToolsTest : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void rulesTakeALineAtATime_data();
    void rulesTakeALineAtATime();
    void secondTextIsAskedWithItsTitle_data();
    void secondTextIsAskedWithItsTitle();
    void veryDifferentLengths_data();
    void veryDifferentLengths();

private:
    static ScriptedHost run(const QString &tool, const QString &input, const QString &second);
};

static const QString compare = QStringLiteral("Compare Text Lines");
static const QString merge = QStringLiteral("Merge Text (Line By Line)");

ScriptedHost TwoTextToolsTest::run(const QString &tool, const QString &input, const QString &second)
{
    // No answers are scripted, since these tools ask for their second text alone and get it from
    // the dialog.
    return runTool(tool, input, {}, second);
}

void TwoTextToolsTest::results_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected");

    QTest::newRow("compare: identical three lines") << compare << "a\r\nb\r\nc" << "a\r\nb\r\nc" << "Identical lines: 0,1,2";
    QTest::newRow("compare: only the first agrees") << compare << "a\r\nb\r\nc" << "a\r\nx\r\ny" << "Identical lines: 0";
    QTest::newRow("compare: case-sensitive") << compare << "ABC" << "abc" << "";
    // Positions count from 0, and lines past the end of the shorter text are not compared: "b" is
    // at 1 in both.
    QTest::newRow("compare: five against two") << compare << "a\r\nb\r\nc\r\nd\r\ne" << "x\r\nb" << "Identical lines: 1";
    QTest::newRow("compare: two against five") << compare << "x\r\nb" << "a\r\nb\r\nc\r\nd\r\ne" << "Identical lines: 1";
    QTest::newRow("compare: gaps in positions") << compare << "a\r\nb\r\nc\r\nd" << "a\r\nx\r\nc\r\nd" << "Identical lines: 0,2,3";
    QTest::newRow("compare: empty second text") << compare << "a" << "" << "";
    // An empty second text has no lines at all, so even the empty first line finds nothing equal
    // to it.
    QTest::newRow("compare: empty line vs empty second text") << compare << "\r\n" << "" << "";
    // A final CR LF opens one more, empty line: "a" and "b" differ at 0, the two empty ends agree
    // at 1.
    QTest::newRow("compare: both end with CR LF") << compare << "a\r\n" << "b\r\n" << "Identical lines: 1";
    QTest::newRow("compare: final CR LF only in one") << compare << "a\r\n" << "a" << "Identical lines: 0";
    QTest::newRow("compare: blanks and tabs count") << compare << "a \r\n\tb\r\nc" << "a\r\n b\r\nc" << "Identical lines: 2";
    QTest::newRow("compare: lone LF stays inside the line") << compare << "a\nb" << "a\nb" << "Identical lines: 0";
    QTest::newRow("compare: lone CR differs from CR LF") << compare << "a\rb" << "a\r\nb" << "";
    // Eleven "x" lines put "y" at 11; ten "z" lines put the second text's "x" at 10 and its "y" at
    // 11.
    QTest::newRow("compare: two-digit positions") << compare << QString("x\r\n").repeated(11) + "y"
                                                  << QString("z\r\n").repeated(10) + "x\r\ny" << "Identical lines: 10,11";

    QTest::newRow("merge: three with two") << merge << "one\r\ntwo\r\nthree" << "1\r\n2" << "one\r\n1\r\ntwo\r\n2\r\nthree";
    QTest::newRow("merge: one with three") << merge << "one" << "1\r\n2\r\n3" << "one\r\n1\r\n2\r\n3";
    QTest::newRow("merge: equal lengths") << merge << "a\r\nb" << "1\r\n2" << "a\r\n1\r\nb\r\n2";
    // Without a partner, an empty line adds nothing while the results are still empty; after "a"
    // is written, the next empty line is kept.
    QTest::newRow("merge: empty second text drops leading empties") << merge << "\r\n\r\na\r\n\r\nb" << ""
                                                                     << "a\r\n\r\nb";
    QTest::newRow("merge: empty second, only empty lines") << merge << "\r\n" << "" << "";
    // Paired lines are kept even when they are empty and come first: "", "", "a", "1" joined by CR
    // LF.
    QTest::newRow("merge: both first lines empty") << merge << "\r\na" << "\r\n1" << "\r\n\r\na\r\n1";
    QTest::newRow("merge: empty lines paired later") << merge << "a\r\n" << "1\r\n" << "a\r\n1\r\n\r\n";
    QTest::newRow("merge: rest of second keeps empties after content") << merge << "a" << "1\r\n\r\n2"
                                                                       << "a\r\n1\r\n\r\n2";
    // Two empty pairs give four empty lines, so the rest of the first text, "x", follows four line
    // breaks.
    QTest::newRow("merge: rest of first after an empty pair") << merge << "\r\n\r\nx" << "\r\n" << "\r\n\r\n\r\n\r\nx";
    QTest::newRow("merge: blanks and lone breaks kept") << merge << " a\rb " << "\tc\nd" << " a\rb \r\n\tc\nd";
}

void TwoTextToolsTest::results()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QString, second);
    QFETCH(QString, expected);

    const ScriptedHost host = run(tool, input, second);
    QCOMPARE(host.results, expected);
    QCOMPARE(host.reports, QList<ErrorReport>());
    QCOMPARE(host.messages, QStringList{"Done."});
    QVERIFY(host.prompts.isEmpty());
}

void TwoTextToolsTest::rulesTakeALineAtATime_data()
{
    results_data();
}

// The rules as the command line runs them on texts it reads as they come:
// a pair of lines at a time, then the rest of the longer text, what was
// written handed on after every line. Together it is the window's result.
void TwoTextToolsTest::rulesTakeALineAtATime()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QString, second);
    QFETCH(QString, expected);

    const QStringList first = input.split(QStringLiteral("\r\n"));
    // split() would turn an empty text into one empty line, which would then be compared or
    // paired; an empty list leaves it without lines.
    const QStringList others = second.isEmpty() ? QStringList() : second.split(QStringLiteral("\r\n"));
    Procedure procedure(ProcedurePath::Form1_PushButton2_Click, [](const ErrorReport &report) {
        QFAIL(qPrintable(report.description));
    });
    QString made;
    ResultsBox box(made);
    QString handedOn;
    // Appending what comes out after each line shows up both a lost piece and one handed on twice.
    const auto handOn = [&] { box.handOn([&](QStringView text) { handedOn.append(text); }); };
    LineComparison comparison(procedure, box);
    LineMerge merging(procedure, box);
    for (qsizetype i = 0; i < std::max(first.size(), others.size()); ++i) {
        // A comparison has nothing to do past the shorter text; a merge passes the remaining lines
        // on, with a flag telling whether they come from the first text.
        if (tool == compare && i < first.size() && i < others.size())
            comparison.compare(first[i], others[i]);
        else if (tool == merge && i < first.size() && i < others.size())
            merging.pair(first[i], others[i]);
        else if (tool == merge)
            merging.rest(i < first.size() ? first[i] : others[i], i < first.size());
        handOn();
    }
    QCOMPARE(handedOn, expected);
    // The text has been handed on by now, but the box must still know whether anything was written
    // to it.
    QCOMPARE(box.isEmpty(), expected.isEmpty());
}

void TwoTextToolsTest::secondTextIsAskedWithItsTitle_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("title");
    QTest::newRow("compare") << compare << "Text to compare";
    QTest::newRow("merge") << merge << "Text To Merge";
}

void TwoTextToolsTest::secondTextIsAskedWithItsTitle()
{
    QFETCH(QString, tool);
    QFETCH(QString, title);

    const ScriptedHost host = run(tool, "a", "a");
    QCOMPARE(host.dialogTitles, QStringList{title});
}

// Texts far apart in length: only the common positions are compared, and the
// whole rest of the longer text follows the pairs.
void TwoTextToolsTest::veryDifferentLengths_data()
{
    QTest::addColumn<int>("firstLines");
    QTest::addColumn<int>("secondLines");
    QTest::newRow("long first") << 200000 << 3;
    QTest::newRow("long second") << 2 << 200000;
    QTest::newRow("both past 32767 lines") << 40000 << 50000;
}

void TwoTextToolsTest::veryDifferentLengths()
{
    QFETCH(int, firstLines);
    QFETCH(int, secondLines);

    // Line i of the first text is "a<i>", of the second "a<i>" when i is even.
    QStringList first;
    for (int i = 0; i < firstLines; ++i)
        first << QStringLiteral("a%1").arg(i);
    QStringList second;
    for (int i = 0; i < secondLines; ++i)
        second << (i % 2 ? QStringLiteral("b%1") : QStringLiteral("a%1")).arg(i);

    QStringList identical;
    // Even lines are equal and odd ones start with different letters, so the even positions of the
    // shorter text are the answer: 0 and 2 for 200000 against 3 lines.
    for (int i = 0; i < std::min(firstLines, secondLines); i += 2)
        identical << QString::number(i);
    QCOMPARE(run(compare, first.join("\r\n"), second.join("\r\n")).results,
             QStringLiteral("Identical lines: ").append(identical.join(u',')));

    // No line is empty here, so a plain join is the right expectation and the dropping of leading
    // empty lines plays no part.
    QStringList merged;
    for (int i = 0; i < std::max(firstLines, secondLines); ++i) {
        if (i < firstLines)
            merged << first[i];
        if (i < secondLines)
            merged << second[i];
    }
    QCOMPARE(run(merge, first.join("\r\n"), second.join("\r\n")).results, merged.join("\r\n"));
}

QTEST_GUILESS_MAIN(TwoTextToolsTest)
#include "tst_two_text_tools.moc"
