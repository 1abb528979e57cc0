#include "tools/line_tools.h"

#include "tools/line_rules.h"
#include "tools/tool_options.h"
#include "tools/line_sort.h"
#include "tools/number_conversion.h"
#include "tools/seen_lines.h"
#include "common/text_room.h"
#include "tools/text_search.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace lexiweave {

void addPrefixSuffix(ToolRun &run)
{
    const QString prefix =
        askOneLine(run, 120, {prefixOption.name, QStringLiteral("Add this prefix to each line of text"), QStringLiteral("Prefix")});
    const QString suffix =
        askOneLine(run, 122, {suffixOption.name, QStringLiteral("Add this suffix to each line of text"), QStringLiteral("Suffix")});
    const qsizetype added = prefix.size() + suffix.size();
    const InputText input = readInputText(run, 124, ResultsRoom{added, added});
    for (QStringView line : input.lines())
        appendPiece(run, {prefix, line, suffix}, {128, 130, 132});
}

// The decimal digits of the numbers after `before`, counted up in place: no
// conversion per line.
class LineNumber
{
public:
    // Starts from the digits of the number before the first line's, so each next() only has to
    // count up. For 0 the buffer holds the single digit 0, and the first next() turns it into 1.
    explicit LineNumber(qint64 before)
        : m_first(decimalDigitsBefore(m_digits.data() + m_digits.size(), quint64(before)) - m_digits.data()),
          m_value(before)
    {
    }

    qint64 value() const { return m_value; }

    QStringView next()
    {
        ++m_value;
        qsizetype at = m_digits.size() - 1;
        // Trailing nines become zeros and the carry moves left: 199 becomes 200. When every digit
        // was a nine, as in 99, the zeros get a new leading 1 and the number is one digit longer.
        while (at >= m_first && m_digits[at] == u'9')
            m_digits[at--] = u'0';
        if (at >= m_first)
            ++m_digits[at];
        else
            m_digits[--m_first] = u'1';
        // The view points into m_digits, so the next call changes what it shows; use it before
        // then.
        return QStringView(m_digits.data() + m_first, m_digits.data() + m_digits.size());
    }

private:
    // Enough for any count of lines a qsizetype can hold.
    std::array<char16_t, std::numeric_limits<quint64>::digits10 + 1> m_digits{};
    // Must stay declared after m_digits: the constructor's initialiser for it already writes
    // digits into that array.
    qsizetype m_first = qsizetype(m_digits.size());
    qint64 m_value;
};

void numberEachLine(ToolRun &run)
{
    // A number of one digit at least, and no more than a qint64 has.
    const InputText input = readInputText(run, 282, ResultsRoom{std::numeric_limits<qint64>::digits10 + 1, 1});
    LineNumber number(run.soFar.lines);
    for (QStringView line : input.lines())
        appendPiece(run, {number.next(), line}, {286, 288, 290});
    run.soFar.lines = number.value();
}

void removeDuplicateLines(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    SeenLines seen;
    std::vector<QStringView> members; // in the order of first addition
    procedure.step(296, [&] {
        seen.clear();
        members.clear();
    });
    const InputText input = readInputText(run, 298, ResultsRoom{});
    const QStringView text = input.text;
    for (QStringView line : input.lines()) {
        if (procedure.test(302, [&] { return !seen.contains(text, line); })) {
            procedure.step(304, [&] {
                // Room first: a failure leaves the line out of both.
                if (members.size() == members.capacity())
                    members.reserve(2 * members.size() + 16);
                if (seen.add(text, line, line.utf16() - text.utf16()))
                    members.push_back(line);
            });
        }
    }
    for (QStringView member : members)
        appendPiece(run, member, {310, 312, 314});
}

// The tools that remove lines keep most of them as a rule.
static constexpr ResultsRoom keptLinesRoom{0, 0};

// The terminated-line rule: each kept line followed by CR LF, the final CR
// LF removed. Each kept line is one piece of the results.
static void keepTerminatedLine(ToolRun &run, int line, QStringView text)
{
    if (run.procedure.step(line, [&] {
            run.results += text;
            run.results += crlf;
        }))
        ++run.pieces;
}

// The terminated-line rule's end.
static void finishTerminatedLines(Procedure &procedure, QString &results, int testLine, int chopLine)
{
    // Results that are not empty end in the CR LF of the last kept line, so exactly that is cut. A
    // single kept empty line leaves nothing.
    if (procedure.test(testLine, [&] { return !results.isEmpty(); }))
        procedure.step(chopLine, [&] { results.chop(crlf.size()); });
}

static bool isOnlySpaces(QStringView line)
{
    // True for a line without any characters too. Only the space counts: a line holding a tab is
    // kept by removeEmptyLines.
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' '; });
}

void removeEmptyLines(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    const InputText input = readInputText(run, 318, keptLinesRoom);
    for (QStringView line : input.lines()) {
        if (procedure.test(326, [&] { return !isOnlySpaces(line); }))
            keepTerminatedLine(run, 328, line);
    }
    finishTerminatedLines(procedure, run.results, 332, 334);
}

void removeLinesContaining(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    const QString searchText =
        askOneLine(run, 354,
                   {containingOption.name, QStringLiteral("Remove all text lines containing specified search text: "),
                    QStringLiteral("Text Containing.")});
    if (procedure.test(356, [&] { return isOnlySpaces(searchText); }))
        return;
    const InputText input = readInputText(run, 358, keptLinesRoom);
    const TextSearch search(searchText);
    for (QStringView line : input.lines()) {
        if (procedure.test(362, [&] { return search.indexIn(line, 0) < 0; }))
            keepTerminatedLine(run, 364, line);
    }
    finishTerminatedLines(procedure, run.results, 368, 370);
}

void sortTextLines(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    QString text;
    std::vector<SortLine> lines;
    procedure.step(374, [&] {
        text = run.host.inputText();
        lines = sortLinesOf(text);
    });
    procedure.step(376, [&] { sortInCodeUnitOrder(lines); });
    // The lines written one by one into a box kept empty until the first
    // line that is not: made at once, as nothing between can fail.
    procedure.step(382, [&] { run.results = joinSortedLines(text, lines); });
}

} // namespace lexiweave
