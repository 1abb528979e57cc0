#include "tools/two_text_tools.h"

#include "common/text_room.h"
#include "tools/number_conversion.h"

#include <array>
#include <limits>

namespace lexiweave {

// Both texts and how many lines each has; the lines are walked with
// TextLines when they are used.
struct TwoTexts
{
    QString first;
    qsizetype firstLines = 0;
    QString second;
    qsizetype secondLines = 0; // unlike the input box, an empty second text has none
};

// Asks for the second text, then counts the lines of both texts. The three
// steps keep the numbers the report has always given them: firstLine + 4
// (the dialog), + 8 and + 10. With `roomForBoth`, the results get room for
// both texts and one more CR LF.
static void readTwoTexts(ToolRun &run, const QString &title, int firstLine, TwoTexts &texts, bool roomForBoth)
{
    Procedure &procedure = run.procedure;
    QString answer;
    procedure.step(firstLine + 4, [&] { answer = run.host.secondText(title); });
    procedure.step(firstLine + 8, [&] {
        texts.first = run.host.inputText();
        texts.firstLines = lineCount(texts.first);
    });
    procedure.step(firstLine + 10, [&] {
        texts.second = std::move(answer);
        texts.secondLines = texts.second.isEmpty() ? 0 : lineCount(texts.second);
        if (roomForBoth)
            reserveWrittenRoom(run.results, texts.first.size() + texts.second.size() + crlf.size(),
                               texts.first.size() + texts.second.size());
    });
}

// Appends `value` in decimal digits, made in place: one is written for each
// identical line, and a string made for each took a quarter of the time.
static void appendDecimal(QString &text, qsizetype value)
{
    std::array<char16_t, std::numeric_limits<quint64>::digits10 + 1> digits;
    char16_t *const end = digits.data() + digits.size();
    text.append(QStringView(decimalDigitsBefore(end, quint64(value)), end));
}

void LineComparison::compare(QStringView first, QStringView second)
{
    const qsizetype position = m_position++;
    if (!m_procedure.test(194, [&] { return second == first; }))
        return;
    if (m_procedure.test(196, [&] { return m_results.isEmpty(); })) {
        m_procedure.step(198, [&] {
            m_results.text() = QStringLiteral("Identical lines: ").append(QString::number(position));
        });
    } else {
        m_procedure.step(200, [&] { appendDecimal(m_results.text().append(u','), position); });
    }
}

void LineMerge::pair(QStringView first, QStringView second)
{
    if (m_procedure.test(262, [&] { return m_results.isEmpty(); })) {
        m_procedure.step(264, [&] { appendJoined(m_results.text(), {}, {first, crlf, second}); });
    } else {
        m_procedure.step(266, [&] { appendJoined(m_results.text(), crlf, {first, crlf, second}); });
    }
}

void LineMerge::rest(QStringView line, bool fromFirst)
{
    if (m_procedure.test(272, [&] { return fromFirst; }))
        appendPiece(m_procedure, m_results, {line}, {274, 274, 274});
    else
        appendPiece(m_procedure, m_results, {line}, {276, 276, 276});
}

void compareTextLines(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    TwoTexts texts;
    readTwoTexts(run, QStringLiteral("Text to compare"), 174, texts, false);
    // Only the positions both texts have take part.
    qsizetype last = -1;
    if (procedure.test(186, [&] { return texts.secondLines < texts.firstLines; }))
        procedure.step(188, [&] { last = texts.secondLines - 1; });
    else
        procedure.step(190, [&] { last = texts.firstLines - 1; });

    ResultsBox results(run.results);
    LineComparison comparison(procedure, results);
    auto a = TextLines(texts.first).begin();
    auto b = TextLines(texts.second).begin();
    for (qsizetype i = 0; i <= last; ++i, ++a, ++b)
        comparison.compare(*a, *b);
}

void mergeTextLineByLine(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    TwoTexts texts;
    readTwoTexts(run, QStringLiteral("Text To Merge"), 238, texts, true);
    // The pairs up to the end of the shorter text, then the rest of the longer one.
    qsizetype pairs = 0;
    bool restFromFirst = false;
    if (procedure.test(250, [&] { return texts.secondLines < texts.firstLines; })) {
        procedure.step(252, [&] { pairs = texts.secondLines; });
        procedure.step(254, [&] { restFromFirst = true; });
    } else {
        procedure.step(256, [&] { pairs = texts.firstLines; });
        procedure.step(258, [&] { restFromFirst = false; });
    }

    ResultsBox results(run.results);
    LineMerge merge(procedure, results);
    auto a = TextLines(texts.first).begin();
    auto b = TextLines(texts.second).begin();
    for (qsizetype i = 0; i < pairs; ++i, ++a, ++b)
        merge.pair(*a, *b);

    auto &longer = restFromFirst ? a : b;
    const qsizetype longerLines = restFromFirst ? texts.firstLines : texts.secondLines;
    for (qsizetype i = pairs; i < longerLines; ++i, ++longer)
        merge.rest(*longer, restFromFirst);
}

} // namespace lexiweave
