#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

void countCharactersWordsLines(ToolRun &run);
// The count tool's result for these figures.
QString countsText(const TextCounts &counts);
// The figures of no text at all.
QString countsOfNoText();
// The figures of two texts joined by one CR LF, from theirs.
TextCounts joinedCounts(const TextCounts &first, const TextCounts &second);
void extractDelimitedColumn(ToolRun &run);
void convertLetterCase(ToolRun &run);

} // namespace lexiweave
