#pragma once

#include "tools/tool_run.h"

// The tools that change where the input text breaks into lines.
void removeLineBreaks(ToolRun &run);
void addLineBreaksAfterText(ToolRun &run);
void addLineBreaksEveryCount(ToolRun &run);
