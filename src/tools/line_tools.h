#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

// The tools that turn the list of input lines into a list of result lines.
void addPrefixSuffix(ToolRun &run);
void numberEachLine(ToolRun &run);
void removeDuplicateLines(ToolRun &run);
void removeEmptyLines(ToolRun &run);
void removeLinesContaining(ToolRun &run);
void sortTextLines(ToolRun &run);

} // namespace lexiweave
