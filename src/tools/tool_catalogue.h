#pragma once

#include "tools/tool_run.h"

#include <QStringList>
#include <QStringView>

#include <span>

struct CatalogueEntry
{
    QStringView name;
    int dispatchLine; // line number of the run command's test for this name
    ToolFunction run;
};

// The fifteen tools in catalogue order: the order of the selector and of the dispatch.
std::span<const CatalogueEntry> toolCatalogue();
QStringList toolNames();
