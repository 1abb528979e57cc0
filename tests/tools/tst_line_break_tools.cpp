/*
 * Runs the tools that remove or add line breaks through runTool and checks the ScriptedHost it
 * returns. The tables hold results written out by hand, for small edge cases and for texts of
 * millions of characters. Two further tests draw random texts and compare the tool with a slow,
 * plain version of its rule, brokenEvery or withoutBreaks. These are repeated for the rows that
 * addKernelSetRows supplies, so that each kernel set listed there has to give the same text as the
 * plain rule.
 */
#include "support/kernel_sets.h"
#include "support/scripted_host.h"

#include <QRandomGenerator>
#include <QTest>

#include <span>

using namespace lexiweave;

// The three tools that change where the text breaks into lines, driven
// through the run command with scripted answers.
class LineBreakToolsTest : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void promptsAreAskedExactly_data();
    void promptsAreAskedExactly();
    void largeInputs_data();
    void largeInputs();
    // These rows come from a shared helper and are to carry the int column "kernels", which both
    // random tests fetch.
    void everyCountAgreesWithTheRule_data() { addKernelSetRows(); }
    void everyCountAgreesWithTheRule();
    void removingAgreesWithTheRule_data() { addKernelSetRows(); }
    void removingAgreesWithTheRule();
};

static const QString removeBreaks = QStringLiteral("Remove Line Breaks");
static const QString afterText = QStringLiteral("Add Line Breaks (Text Match Related)");
static const QString everyCount = QStringLiteral("Add Line Breaks (Characters Count Related)");

using Lines = QList<int>;

void LineBreakToolsTest::results_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<Lines>("reportedLines");

    QTest::newRow("remove: lines run together") << removeBreaks << "one\r\ntwo\r\n" << QStringList{} << "onetwo" << Lines{};
    // The text is passed once and the result is not searched again. The inner CR LF goes, and the
    // outer CR and LF, now neighbours, stay.
    QTest::newRow("remove: a pair formed by the deletion stays") << removeBreaks << "\r\r\n\n" << QStringList{} << "\r\n" << Lines{};
    QTest::newRow("remove: lone LF and CR stay") << removeBreaks << "a\nb\rc" << QStringList{} << "a\nb\rc" << Lines{};
    QTest::newRow("remove: pairs around a break stay whole") << removeBreaks << QString::fromUtf8("😀\r\n😀\r\n") << QStringList{}
                                                              << QString::fromUtf8("😀😀") << Lines{};
    QTest::newRow("remove: only breaks") << removeBreaks << "\r\n\r\n" << QStringList{} << "" << Lines{};

    // The break goes directly after the match. The blank that followed the full stop therefore
    // starts the next line, and a match at the very end of the text gets a break as well.
    QTest::newRow("match: full stop") << afterText << "One. Two." << QStringList{"."} << "One.\r\n Two.\r\n" << Lines{};
    // The search goes on behind a match: after the first two letters only one is left, too few for
    // another.
    QTest::newRow("match: no overlap") << afterText << "aaa" << QStringList{"aa"} << "aa\r\na" << Lines{};
    QTest::newRow("match: case-sensitive") << afterText << "aXb" << QStringList{"x"} << "aXb" << Lines{};
    // An empty answer and a cancelled prompt both leave the text as it is, without an error
    // report.
    QTest::newRow("match: empty answer") << afterText << "a,b" << QStringList{""} << "a,b" << Lines{};
    QTest::newRow("match: cancel") << afterText << "a,b" << QStringList{} << "a,b" << Lines{};
    QTest::newRow("match: text is one occurrence") << afterText << "," << QStringList{","} << ",\r\n" << Lines{};
    QTest::newRow("match: existing breaks stay") << afterText << "\r\na,b\r\nc," << QStringList{","} << "\r\na,\r\nb\r\nc,\r\n" << Lines{};
    QTest::newRow("match: search keeps its blanks") << afterText << "a b  c" << QStringList{" "} << "a \r\nb \r\n \r\nc" << Lines{};
    QTest::newRow("match: longer than the text") << afterText << "abc" << QStringList{"abcd"} << "abc" << Lines{};
    // The attempt at the first a fails on its third letter, yet the match begins at the second a.
    // A search that went on after the letters already compared would pass over it.
    QTest::newRow("match: partial match restarts") << afterText << "aaab" << QStringList{"aab"} << "aaab\r\n" << Lines{};
    QTest::newRow("match: overlapping candidates") << afterText << "ababa" << QStringList{"aba"} << "aba\r\nba" << Lines{};
    QTest::newRow("match: back to back") << afterText << "abababab" << QStringList{"abab"} << "abab\r\nabab\r\n" << Lines{};

    QTest::newRow("count: 3 on abcdefg") << everyCount << "abcdefg" << QStringList{"3"} << "abc\r\ndef\r\ng" << Lines{};
    // No break is added at the end of the text, so six characters in groups of three get one
    // break, not two.
    QTest::newRow("count: exact multiple") << everyCount << "abcdef" << QStringList{"3"} << "abc\r\ndef" << Lines{};
    QTest::newRow("count: longer than the text") << everyCount << "abc" << QStringList{"10"} << "abc" << Lines{};
    // This is the largest count accepted; 2147483648, one more, is reported in a row below.
    QTest::newRow("count: largest count") << everyCount << "abc" << QStringList{"2147483647"} << "abc" << Lines{};
    // A half is rounded to the even neighbour: 2.5 becomes 2 here, and 0.5 becomes 0 below, which
    // is refused.
    QTest::newRow("count: 2.5 means 2") << everyCount << "abcde" << QStringList{"2.5"} << "ab\r\ncd\r\ne" << Lines{};
    QTest::newRow("count: blanks around") << everyCount << "abcde" << QStringList{"  2  "} << "ab\r\ncd\r\ne" << Lines{};
    // Counting starts afresh after each CR LF. The c left over on the first line does not count
    // towards the second, so de stays whole.
    QTest::newRow("count: restarts on each line") << everyCount << "abc\r\nde\r\nf" << QStringList{"2"} << "ab\r\nc\r\nde\r\nf" << Lines{};
    QTest::newRow("count: no break added where a line ends") << everyCount << "a\r\nb\r\n" << QStringList{"1"} << "a\r\nb\r\n" << Lines{};
    QTest::newRow("count: leading and middle empty lines kept") << everyCount << "\r\n\r\nabc\r\n\r\nd" << QStringList{"2"} << "\r\n\r\nab\r\nc\r\n\r\nd" << Lines{};
    // A CR or LF outside a pair takes up a place like any letter. The groups are a with CR, b with
    // c, and LF with d.
    QTest::newRow("count: lone CR and LF are characters") << everyCount << "a\rbc\nd" << QStringList{"2"} << "a\r\r\nbc\r\n\nd" << Lines{};
    // After ab comes a CR that is not part of a CR LF, so the line goes on and a break is added.
    // That CR is then the first character of the next group, and the real break follows it.
    QTest::newRow("count: CR before CR LF") << everyCount << "ab\r\r\ncd" << QStringList{"2"} << "ab\r\n\r\r\ncd" << Lines{};
    // A pair is one character, so a count of 2 takes four units in the first group and three in
    // the second.
    QTest::newRow("count: surrogate pairs stay whole") << everyCount << QString::fromUtf8("😀😀a😀") << QStringList{"2"}
                                                       << QString::fromUtf8("😀😀\r\na😀") << Lines{};
    QTest::newRow("count: lone surrogate counts once") << everyCount << QString(QChar(0xD83D)) + "ab" << QStringList{"1"}
                                                       << QString(QChar(0xD83D)) + "\r\na\r\nb" << Lines{};
    // A count that cannot be read or is below 1 gives one report and an empty result; the input is
    // not passed through. The exponent form is refused too, although it names a whole number.
    QTest::newRow("count: letters") << everyCount << "abc" << QStringList{"abc"} << "" << Lines{160};
    QTest::newRow("count: cancel") << everyCount << "abc" << QStringList{} << "" << Lines{160};
    QTest::newRow("count: exponent") << everyCount << "abc" << QStringList{"1e3"} << "" << Lines{160};
    QTest::newRow("count: too large") << everyCount << "abc" << QStringList{"2147483648"} << "" << Lines{160};
    QTest::newRow("count: zero") << everyCount << "abc" << QStringList{"  -0  "} << "" << Lines{160};
    QTest::newRow("count: rounds to zero") << everyCount << "abc" << QStringList{"0.5"} << "" << Lines{160};
    QTest::newRow("count: negative") << everyCount << "abc" << QStringList{"-3"} << "" << Lines{160};
}

void LineBreakToolsTest::results()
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

void LineBreakToolsTest::promptsAreAskedExactly_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("promptTexts");

    QTest::newRow("remove") << removeBreaks << QStringList{};
    QTest::newRow("match") << afterText
                           << QStringList{"Add line break after each occurrence of this text (Can be a letter, punctuation, word):"};
    QTest::newRow("count") << everyCount << QStringList{"Add line break after every text characters (Postive number):"};
}

void LineBreakToolsTest::promptsAreAskedExactly()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, promptTexts);

    // The one answer serves all rows: it is a valid count and a valid search text, and the remove
    // tool does not ask for it.
    const ScriptedHost host = runTool(tool, "a", {"1"});
    QStringList texts;
    for (const ScriptedHost::Prompt &prompt : host.prompts) {
        texts.append(prompt.text);
        // The title is the same for both tools that ask. In the remove row the loop does not run,
        // so the empty list of texts is the whole check.
        QCOMPARE(prompt.title, "Add Line Breaks");
    }
    QCOMPARE(texts, promptTexts);
}

// Answers and texts a user can paste: each must give its result, not hang.
void LineBreakToolsTest::largeInputs_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");

    const QString oneMillionA(1'000'000, u'a');
    QTest::newRow("match: 1 MB answer on repetitive text")
        << afterText << QString(2'000'000, u'a') << QString(u'b') + oneMillionA << QString(2'000'000, u'a');
    // Matches start at 0 and at 1,000,000. The 500,000 letters left are too few for a third, so
    // they follow the second break unchanged.
    QTest::newRow("match: 1 MB answer occurring twice")
        << afterText << QString(2'500'000, u'a') << oneMillionA
        << oneMillionA + "\r\n" + oneMillionA + "\r\n" + QString(500'000, u'a');
    QTest::newRow("match: 100000 occurrences in one line")
        << afterText << QString("x,").repeated(100'000) << "," << QString("x,\r\n").repeated(100'000);

    // 5 MB where the tool's own loops do the work, which is slow in
    // sanitizer builds; 50 MB where the work is the library's.
    const QString longLine = QString("0123456789").repeated(500'000);
    // The line has 5,000,000 characters, so five groups with four breaks between them. The digits
    // repeat every ten characters, which makes each group equal to the first.
    QTest::newRow("count: 5 MB line") << everyCount << longLine << "1000000"
                                      << QStringList(5, longLine.first(1'000'000)).join("\r\n");
    const QString hugeLine = QString("0123456789").repeated(5'000'000);
    QTest::newRow("remove: 50 MB line") << removeBreaks << hugeLine + "\r\n" << "" << hugeLine;
}

void LineBreakToolsTest::largeInputs()
{
    QFETCH(QString, tool);
    QFETCH(QString, input);
    QFETCH(QString, answer);
    QFETCH(QString, expected);

    // The single answer is wrapped in a list. The remove row passes an empty one, which has no
    // prompt to go to.
    const ScriptedHost host = runTool(tool, input, {answer});
    QVERIFY(host.results == expected); // QCOMPARE would print megabytes
    QCOMPARE(host.reports, QList<ErrorReport>());
}

// The rule of "every count" spelt out a unit at a time: a break after
// `count` characters of a line, counting afresh after every CR LF, never
// where a line ends anyway, between CR and LF, or inside a surrogate pair.
static QString brokenEvery(QStringView text, int count)
{
    // The length is tested before text[at + 1] is read, so a CR as the last unit counts as an
    // ordinary character.
    const auto crlfAt = [&](qsizetype at) { return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n'; };
    QString out;
    int counted = 0;
    for (qsizetype at = 0; at < text.size();) {
        // A break is recognised before anything is counted and copied whole, so nothing can be put
        // between its CR and LF. With count 2, "abc\r\nde" becomes "ab\r\nc\r\nde": c had counted
        // 1, and the reset lets d and e form a full group.
        if (crlfAt(at)) {
            out += QStringLiteral("\r\n");
            at += 2;
            counted = 0;
            continue;
        }
        // A high half followed by a low half is copied as two units but counted once below. A half
        // standing alone is one unit and one character.
        const qsizetype size = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
        out += text.sliced(at, size);
        at += size;
        // The count returns to 0 even if no break is written because the text or the line ends
        // here.
        if (++counted == count) {
            counted = 0;
            if (at < text.size() && !crlfAt(at))
                out += QStringLiteral("\r\n");
        }
    }
    return out;
}

// Up to 200 units: one in `oneIn` drawn from `units`, the rest letters, so
// that runs of every length occur.
static QString randomText(QRandomGenerator &random, std::span<const char16_t> units, int oneIn)
{
    QString text;
    // bounded leaves out its upper limit, so the lengths run from 0 to 199 and an empty text is
    // possible.
    const int size = int(random.bounded(200));
    for (int i = 0; i < size; ++i)
        text.append(QChar(random.bounded(oneIn) == 0 ? units[random.bounded(int(units.size()))] : u'a'));
    return text;
}

// Texts where the units that end the fast runs (CR, both halves of a pair,
// lone halves) fall at every position of the tool's eight-unit steps.
void LineBreakToolsTest::everyCountAgreesWithTheRule()
{
    QFETCH(int, kernels);
    // A named object, although it is not used again: it lasts until the function ends and so
    // covers all the rounds. A temporary would be destroyed in the same statement.
    const KernelSetInUse kernelSet(kernels);
    static const char16_t units[] = {u'a', u'b', 0xE9, u'\r', u'\n', 0xD83D, 0xDE00};
    // The seed is fixed, so each run and each row draws the same texts, and the round number in a
    // failure message is enough to find its text again. An additional draw in the loop would
    // change the rounds after it.
    QRandomGenerator random(11);
    for (int round = 0; round < 300; ++round) {
        // Halves drawn one by one rarely meet as a pair. In every third round each high half is
        // therefore replaced by a whole pair, which can make the text longer than 199 units.
        QString text = randomText(random, units, 4);
        if (round % 3 == 0)
            text.replace(QStringLiteral("\xD83D"), QString::fromUtf8("😀")); // whole pairs too
        // Adding 1 gives counts from 1 to 40; a count of 0 would be refused with an empty result.
        const int count = 1 + int(random.bounded(40));
        const ScriptedHost host = runTool(everyCount, text, {QString::number(count)});
        QVERIFY2(host.results == brokenEvery(text, count), qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

// The rule of Remove Line Breaks, read left to right: a CR LF goes, any
// other unit stays.
static QString withoutBreaks(const QString &text)
{
    QString out;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The LF is skipped here and the CR by the loop's own step. What was written is not looked
        // at again: "\r\r\n\n" keeps its first CR and last LF and becomes "\r\n".
        if (text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
            ++at;
        else
            out.append(text.at(at));
    }
    return out;
}

// Breaks, lone CRs and LFs at every position of the vector steps, and
// across their ends.
void LineBreakToolsTest::removingAgreesWithTheRule()
{
    QFETCH(int, kernels);
    const KernelSetInUse kernelSet(kernels);
    // A given unit is a CR with chance 1/3 * 1/4 = 1/12, and an LF likewise, so two neighbours
    // form a break about once in 144. Over 300 texts of about 100 units that makes some 200
    // breaks, among many more lone CRs and LFs.
    static const char16_t units[] = {u'\r', u'\n', 0xE9, 0xD83D};
    QRandomGenerator random(13);
    for (int round = 0; round < 300; ++round) {
        const QString text = randomText(random, units, 3);
        const ScriptedHost host = runTool(removeBreaks, text, {});
        QVERIFY2(host.results == withoutBreaks(text), qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

QTEST_GUILESS_MAIN(LineBreakToolsTest)
#include "tst_line_break_tools.moc"
