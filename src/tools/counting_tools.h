#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

void countCharactersWordsLines(ToolRun &run);
// The count tool's result for these figures.
QString countsText(qint64 characters, qint64 words, qint64 lines);
void extractDelimitedColumn(ToolRun &run);
void convertLetterCase(ToolRun &run);

} // namespace lexiweave
