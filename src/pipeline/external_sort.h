#pragma once

#include "textio/blocks_read_ahead.h"
#include "pipeline/record_merge.h"
#include "textio/text_streams.h"
#include "tools/line_sort.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace lexiweave {

// "Sort Text Lines" for a text of any size, its lines held in the compact
// order-keeping bytes: the input is cut into runs of about the memory
// budget, each sorted by the engine's own sort. A text that is one run is
// written straight from its sorted lines; otherwise each run goes to a
// temporary file without its empty lines, and the runs are merged in
// pieces, by ranges of lines found by sampling them, each merged and
// encoded on a thread of its own and written in order. Equal lines are
// identical, so the result is the whole-text sort's, byte for byte.
struct SortedRun
{
    qint64 begin;
    qint64 end;
    std::vector<qint64> marks; // where a record begins, every so many bytes
};

struct SortedRuns
{
    QByteArray held; // the one run, when it was never spilled
    std::vector<ByteLine> heldLines;
    std::unique_ptr<SpillFile> file;
    std::vector<SortedRun> runs;
    bool surrogates = false; // some line holds one: the bytes are not all UTF-8 as they stand
};

// `inputBytes`: the size of all inputs, about that of the text in this form.
SortedRuns sortRuns(BlocksReadAhead &input, qint64 inputBytes, const SpillSizes &sizes);

// Writes the sorted lines to `output`: each line followed by a line break.
void writeSortedRuns(SortedRuns runs, const SpillSizes &sizes, TextOutput &output);

} // namespace lexiweave
