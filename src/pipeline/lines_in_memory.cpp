#include "pipeline/lines_in_memory.h"

#include "pipeline/pieces_output.h"
#include "pipeline/sorted_pieces.h"
#include "tools/line_rules.h"
#include "tools/line_sort.h"
#include "tools/seen_lines.h"

#include <algorithm>
#include <vector>

namespace lexiweave {

namespace {

// Never between the halves of a surrogate pair.
qsizetype outsidePairs(const char16_t *units, qsizetype at)
{
    return QChar::isHighSurrogate(units[at - 1]) && QChar::isLowSurrogate(units[at]) ? at + 1 : at;
}

void writeSortedLines(const QString &text, TextOutput &output)
{
    std::vector<SortLine> lines = sortLinesOf(text);
    sortInCodeUnitOrder(lines);
    const SortLine *last = lines.data() + lines.size();
    // Empty lines, sorted first, drop out of the result.
    const SortLine *first = std::find_if<const SortLine *>(lines.data(), last, [](const SortLine &line) { return line.size > 0; });
    const auto cuts = sortedCuts(first, last, pieceUnits,
                                 [](const SortLine &line, qsizetype at) { return outsidePairs(line.begin, at); });
    writePiecesAhead(cuts.size() - 1, [&](std::size_t k, OutputPiece &piece) {
        forEachInPiece(cuts, k, [&](const SortLine &line, qsizetype from, qsizetype to, bool ends) {
            piece.units.append(QStringView(line.begin + from, to - from));
            if (ends)
                piece.units.append(crlf);
        });
    }, output);
}

// Where a piece of the text begins, and the number of the line it begins
// in. A piece begins with a line, but for the pieces of a line longer than
// a piece, which is cut into pieces of its own.
struct TextCut
{
    qsizetype at;
    qsizetype line;
};

void writeDistinctLines(const QString &text, TextOutput &output)
{
    // Which lines are first occurrences, and where the pieces begin; then
    // the pieces are written side by side.
    SeenLines seen;
    std::vector<bool> kept;
    std::vector<TextCut> cuts{{0, 0}};
    bool cutNext = false;
    for (QStringView line : TextLines(text)) {
        const qsizetype at = line.utf16() - QStringView(text).utf16();
        const qsizetype number = qsizetype(kept.size());
        const bool isLong = line.size() > pieceUnits;
        if ((cutNext || isLong || at - cuts.back().at >= pieceUnits) && cuts.back().at != at)
            cuts.push_back({at, number});
        for (qsizetype inside = pieceUnits; isLong && inside < line.size(); inside += pieceUnits) {
            inside = outsidePairs(line.utf16(), inside);
            cuts.push_back({at + inside, number});
        }
        cutNext = isLong;
        kept.push_back(seen.add(text, line, at));
    }
    // Written into the empty Results box, an empty first line vanishes.
    if (text.startsWith(crlf))
        kept[0] = false;
    cuts.push_back({text.size() + crlf.size(), qsizetype(kept.size())});
    writePiecesAhead(cuts.size() - 1, [&](std::size_t k, OutputPiece &piece) {
        QString &units = piece.units;
        const qsizetype begin = cuts[k].at;
        qsizetype number = cuts[k].line;
        if (cuts[k + 1].line == number) { // inside a long line, short of its end
            if (kept[size_t(number)])
                units.append(QStringView(text).sliced(begin, cuts[k + 1].at - begin));
            return;
        }
        // The piece's lines, without the CR LF that ends the last one.
        const qsizetype end = cuts[k + 1].at - crlf.size();
        for (QStringView line : TextLines(QStringView(text).sliced(begin, end - begin))) {
            if (kept[size_t(number++)])
                units.append(line).append(crlf);
        }
    }, output);
}

} // namespace

void writeLinesInMemory(BeyondMemory tool, QString text, TextOutput &output)
{
    if (tool == BeyondMemory::SortedInRuns)
        writeSortedLines(text, output);
    else
        writeDistinctLines(text, output);
}

} // namespace lexiweave
