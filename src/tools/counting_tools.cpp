#include "tools/counting_tools.h"

// Not built yet: these tools write nothing.
void countCharactersWordsLines(ToolRun &)
{
}

void extractDelimitedColumn(ToolRun &)
{
}

void convertLetterCase(ToolRun &)
{
}

