#include "tools/accent_tool.h"

// Not built yet: these tools write nothing.
void removeLetterAccents(ToolRun &)
{
}

