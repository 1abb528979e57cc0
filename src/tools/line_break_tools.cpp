#include "tools/line_break_tools.h"

// Not built yet: these tools write nothing.
void removeLineBreaks(ToolRun &)
{
}

void addLineBreaksAfterText(ToolRun &)
{
}

void addLineBreaksEveryCount(ToolRun &)
{
}

