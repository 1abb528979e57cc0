#pragma once

#include "pipeline/pieces_output.h"
#include "tools/line_sort.h"

#include <vector>

namespace lexiweave {

// Where a piece of a sorted result begins: at unit `at` of `line`. A piece
// holds whole lines, but for a line longer than a piece, which is cut into
// pieces of its own.
template <typename Unit>
struct SortedCut
{
    const LineOf<Unit> *line;
    qsizetype at;

    bool operator==(const SortedCut &) const = default;
};

// The pieces of about `pieceSize` units (a line counting one more unit for
// its break) of the sorted lines from `first` to `last`. `outside(line, at)`
// gives the first place at or after `at` where the line may be cut.
template <typename Unit, typename Outside>
std::vector<SortedCut<Unit>> sortedCuts(const LineOf<Unit> *first, const LineOf<Unit> *last, qsizetype pieceSize,
                                        Outside outside)
{
    std::vector<SortedCut<Unit>> cuts{{first, 0}};
    const auto cut = [&](SortedCut<Unit> at) {
        if (cuts.back() != at)
            cuts.push_back(at);
    };
    qsizetype filled = 0;
    for (const LineOf<Unit> *line = first; line != last; ++line) {
        if (line->size <= pieceSize) {
            if (filled > 0 && filled + line->size + 1 > pieceSize) {
                cut({line, 0});
                filled = 0;
            }
            filled += line->size + 1;
            continue;
        }
        cut({line, 0});
        for (qsizetype at = pieceSize; at < line->size; at += pieceSize) {
            at = outside(*line, at);
            cut({line, at});
        }
        cut({line + 1, 0});
        filled = 0;
    }
    cut({last, 0});
    return cuts;
}

// Hands the parts of piece k to `take(line, from, to, ends)`: units `from`
// to `to` of the line, and whether its break follows them.
template <typename Unit, typename Take>
void forEachInPiece(const std::vector<SortedCut<Unit>> &cuts, std::size_t k, Take take)
{
    const SortedCut<Unit> from = cuts[k];
    const SortedCut<Unit> to = cuts[k + 1];
    for (const LineOf<Unit> *line = from.line;; ++line) {
        const qsizetype begin = line == from.line ? from.at : 0;
        if (line == to.line) {
            if (to.at > begin)
                take(*line, begin, to.at, false);
            return;
        }
        take(*line, begin, line->size, true);
    }
}

} // namespace lexiweave
