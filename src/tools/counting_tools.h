#pragma once

#include "tools/tool_run.h"

void countCharactersWordsLines(ToolRun &run);
void extractDelimitedColumn(ToolRun &run);
void convertLetterCase(ToolRun &run);
