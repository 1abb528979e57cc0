#pragma once

#include "pipeline/record_merge.h"
#include "pipeline/inputs_in_turn.h"
#include "textio/text_streams.h"

#include <memory>
#include <vector>

namespace lexiweave {

// "Sort Text Lines" for a text larger than memory: the input is cut into
// runs of about the memory budget, each sorted by the engine's own sort and
// written to a temporary file without its empty lines, and the runs are
// merged in the engine's order. Equal lines are identical, so the result is
// the whole-text sort's, byte for byte.
struct SortedRuns
{
    std::unique_ptr<SpillFile> file;
    std::vector<SpillRange> runs;
};

SortedRuns spillSortedRuns(InputsInTurn &input, const SpillSizes &sizes);

// Writes the merged runs to `output`: each line followed by a line break.
void writeMergedRuns(SortedRuns runs, const SpillSizes &sizes, TextOutput &output);

} // namespace lexiweave
