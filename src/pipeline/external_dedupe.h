#pragma once

#include "pipeline/record_merge.h"
#include "textio/blocks_read_ahead.h"
#include "textio/text_streams.h"

#include <memory>
#include <vector>

namespace lexiweave {

// "Remove Duplicate Lines" for a text larger than memory. The lines, each
// with its position, are parted by a hash of their text into temporary
// files, so that equal lines share a file and a file's distinct lines fit
// in memory. Each file keeps the first occurrence of each of its lines, and
// the kept lines of all files are merged back by position: the order of
// first occurrence, as the whole-text tool gives it.
struct FirstOccurrences
{
    std::unique_ptr<SpillFile> file;
    std::vector<SpillRange> parts; // each in order of position
};

// `inputBytes`: the size of all inputs, which decides how many parts there are.
FirstOccurrences spillFirstOccurrences(BlocksReadAhead &input, qint64 inputBytes, const SpillSizes &sizes);

// Writes the kept lines in order of position: each line followed by a line
// break, except an empty first line, which the Results append rule drops.
void writeFirstOccurrences(FirstOccurrences kept, const SpillSizes &sizes, TextOutput &output);

} // namespace lexiweave
