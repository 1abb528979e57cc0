#pragma once

#include "textio/text_streams.h"
#include "tools/tool_traits.h"

#include <QString>

namespace lexiweave {

// sort and dedupe on the whole text in memory (the inputs joined in the
// window's form, not empty), their results written straight from the
// text's lines as the whole-text tools would give them: no result is built
// beside the text, and the memory taken is the text, the lines' index or
// the set of lines seen, and a few pieces of output a thread.
//
// "Sort Text Lines" (SortedInRuns): the lines in code-unit order, the empty
// ones left out. "Remove Duplicate Lines" (SeenInRuns): the first
// occurrence of each line in order, an empty first line left out. Each
// line is followed by a line break.
void writeLinesInMemory(BeyondMemory tool, QString text, TextOutput &output);

} // namespace lexiweave
