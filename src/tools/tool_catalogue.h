#pragma once

#include "tools/tool_options.h"
#include "tools/tool_run.h"
#include "tools/tool_traits.h"

#include <QStringList>
#include <QStringView>

#include <span>

namespace lexiweave {

struct CatalogueEntry
{
    QStringView name;
    int dispatchLine; // line number of the run command's test for this name
    ToolFunction run;
    // The command line's name for the tool. Scripts depend on it and on its
    // options' names: never change them.
    QStringView shortName;
    bool asksForSecondText;
    ToolTraits traits;
    ToolOptions options; // the options that answer its prompts

    QStringList promptOptionNames() const;
};

// The fifteen tools in catalogue order: the order of the selector and of the dispatch.
std::span<const CatalogueEntry> toolCatalogue();
QStringList toolNames();
// The entry with this command-line name; nullptr when there is none.
const CatalogueEntry *findToolByShortName(QStringView shortName);

} // namespace lexiweave
