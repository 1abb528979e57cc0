/*
 * Finds and counts CR LF pairs, reads the input box and appends pieces to the results, so that the
 * line tools share one idea of a line. A tool typically calls readInputText first, which can size
 * the results from lineCount, then walks the lines, each cut found by CrlfSearch, and hands each
 * piece to appendPiece. Box reads, questions and appends run as numbered steps of the run's
 * Procedure.
 */
#include "tools/line_rules.h"

#include "common/parallel_parts.h"
#include "common/side_thread.h"
#include "common/simd/kernels.h"
#include "common/text_room.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace lexiweave {

qsizetype nextCrlf(QStringView text, qsizetype from)
{
    return CrlfSearch(text).next(from);
}

qsizetype CrlfSearch::next(qsizetype from)
{
    // Looking for the CR alone is a vector search; the LF is checked after.
    for (qsizetype at; (at = m_crs.next(from)) >= 0; from = at + 1) {
        // A CR that is the text's last unit has no LF to look at; it and any other lone CR are
        // passed over.
        if (at + 1 < m_text.size() && m_text[at + 1] == u'\n')
            return at;
    }
    return -1;
}

qsizetype lineCount(QStringView text)
{
    // A large text is counted in parts side by side, each cut where no CR
    // LF is parted: one core reads memory more slowly than several.
    const char16_t *const begin = text.utf16();
    const qsizetype size = text.size();
    if (size < parallelFrom)
        return simd::kernels().crLfPairs(begin, begin + size) + 1;
    const std::vector<qint64> bounds = partBounds(size, [&](qint64 cut) {
        // A cut right after a CR moves on: in "a\r\nb" a cut at 2 becomes 3, so the pair is
        // counted whole in the first part.
        while (cut < size && begin[cut - 1] == u'\r')
            ++cut;
        return cut;
    });
    std::vector<qsizetype> pairs(bounds.size() - 1);
    runAtOnce(pairs.size(), [&](std::size_t part) {
        pairs[part] = simd::kernels().crLfPairs(begin + bounds[part], begin + bounds[part + 1]);
    });
    // The sum starts at 1 for the line after the last pair: parts with 1 and 2 pairs give 4 lines.
    return std::accumulate(pairs.begin(), pairs.end(), qsizetype(1));
}

InputText readInputText(ToolRun &run, int line, std::optional<ResultsRoom> resultsRoom)
{
    InputText input;
    run.procedure.step(line, [&] {
        input.text = run.host.inputText();
        // Set only once the text has arrived, so that a throwing read leaves lines() with nothing
        // to walk.
        input.read = true;
        if (!resultsRoom)
            return;
        const qsizetype size = input.text.size();
        if (!resultsRoom->writtenPerLine) {
            const qsizetype extra = resultsRoom->extraPerLine == 0 ? 0 : lineCount(input.text) * resultsRoom->extraPerLine;
            reserveRoom(run.results, size + extra + crlf.size());
            return;
        }
        const qsizetype lines = lineCount(input.text);
        // For 100 units in 4 lines with 19 extra and 1 written per line, this asks for 178 units,
        // 104 of them as written room.
        reserveWrittenRoom(run.results, size + lines * resultsRoom->extraPerLine + crlf.size(),
                           size + lines * *resultsRoom->writtenPerLine);
    });
    return input;
}

QString askOneLine(ToolRun &run, int line, const Question &question)
{
    QString answer;
    run.procedure.step(line, [&] { answer = run.host.answer(question); });
    return answer;
}

void appendJoined(QString &text, QStringView joint, std::initializer_list<QStringView> parts)
{
    qsizetype added = joint.size();
    for (QStringView part : parts)
        added += part.size();
    const qsizetype at = text.size();
    text.resize(at + added);
    // The pointer is taken after the resize, which may move the text.
    char16_t *out = reinterpret_cast<char16_t *>(text.data()) + at;
    out = std::copy_n(joint.utf16(), joint.size(), out);
    for (QStringView part : parts)
        out = std::copy_n(part.utf16(), part.size(), out);
}

bool appendPiece(Procedure &procedure, ResultsBox &results, std::initializer_list<QStringView> parts,
                 AppendLines lines)
{
    if (procedure.test(lines.test, [&] { return results.isEmpty(); }))
        return procedure.step(lines.firstWrite, [&] { appendJoined(results.text(), {}, parts); });
    // Only the box decides, not the piece: "", "a", "", "b" give "a\r\n\r\nb".
    return procedure.step(lines.laterWrite, [&] { appendJoined(results.text(), crlf, parts); });
}

} // namespace lexiweave
