#pragma once

#include "textio/spill_file.h"
#include "textio/text_streams.h"

#include <queue>
#include <vector>

namespace lexiweave {

// Merges readers whose lines are each in `before` order: hands every line to
// `take` (with its reader), smallest first.
template <typename Reader, typename Before, typename Take>
void mergeRecords(std::vector<Reader> &readers, Before before, Take take)
{
    const auto later = [&](size_t left, size_t right) { return before(readers[right], readers[left]); };
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> next(later);
    for (size_t reader = 0; reader < readers.size(); ++reader) {
        if (readers[reader].next())
            next.push(reader);
    }
    while (!next.empty()) {
        const size_t reader = next.top();
        next.pop();
        take(readers[reader]);
        if (readers[reader].next())
            next.push(reader);
    }
}

// The sizes of what a spill keeps in memory, from the budget: the buffer of
// one reader or writer, and how many runs one merge takes at once.
struct SpillSizes
{
    qint64 budget;

    qsizetype bufferBytes() const { return qsizetype(qBound(qint64(4) << 10, budget / 64, qint64(1) << 20)); }
    qsizetype mergeWidth() const { return qsizetype(qMax<qint64>(2, budget / 2 / bufferBytes())); }
    // Bytes of input read at a time.
    qsizetype blockBytes() const { return qsizetype(qBound(qint64(64), budget / 16, qint64(1) << 20)); }
    // Bytes of runs merged by one thread at a time, and of runs between two
    // of the places where a merge in pieces may cut them.
    qsizetype pieceBytes() const { return qsizetype(qBound(qint64(64) << 10, budget / 64, qint64(4) << 20)); }
    qsizetype markBytes() const { return pieceBytes() / 4; }
};

// Where a run lies in its spill file.
struct SpillRange
{
    qint64 begin;
    qint64 end;
};

// Writes the merged lines to `output`, each with its CR LF, in pieces of
// about one buffer; a line for which `keep` is false is left out.
template <typename Before, typename Keep>
void writeMergedLines(std::vector<LineRecords> &readers, Before before, const SpillSizes &sizes, TextOutput &output,
                      Keep keep)
{
    QString piece;
    mergeRecords(readers, before, [&](const LineRecords &reader) {
        if (!keep(reader))
            return;
        piece.append(reader.line()).append(u"\r\n");
        if (piece.size() >= sizes.bufferBytes()) {
            output.write(piece);
            piece.resize(0);
        }
    });
    output.write(piece);
}

} // namespace lexiweave
