#include "tools/two_text_tools.h"

// Not built yet: these tools write nothing.
void compareTextLines(ToolRun &)
{
}

void mergeTextLineByLine(ToolRun &)
{
}

