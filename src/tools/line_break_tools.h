#pragma once

#include "tools/tool_run.h"

namespace lexiweave {

// The tools that change where the input text breaks into lines.
void removeLineBreaks(ToolRun &run);
void addLineBreaksAfterText(ToolRun &run);
void addLineBreaksEveryCount(ToolRun &run);

} // namespace lexiweave
