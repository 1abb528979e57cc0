#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

// The figures of "Count Characters, Words, Lines". Those of two texts
// joined by one CR LF are the sums of theirs; a text in pieces carries the
// figures of the pieces before (TextSoFar::toolState).
struct TextCounts
{
    qint64 characters = 0;
    qint64 words = 0;
    qint64 lines = 0;
};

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
