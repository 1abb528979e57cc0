#pragma once

#include "tools/tool_run.h"
#include "tools/tool_traits.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <span>

namespace lexiweave {

struct CatalogueEntry
{
    QStringView name;
    int dispatchLine; // line number of the run command's test for this name
    ToolFunction run;
    // The command line's name for the tool and the options that answer its
    // prompts, in the order it asks. Scripts depend on these: never change them.
    QStringView shortName;
    std::array<QStringView, 2> promptOptions;
    bool asksForSecondText;
    ToolTraits traits;

    QStringList promptOptionNames() const;
};

// The fifteen tools in catalogue order: the order of the selector and of the dispatch.
std::span<const CatalogueEntry> toolCatalogue();
QStringList toolNames();
// The entry with this command-line name; nullptr when there is none.
const CatalogueEntry *findToolByShortName(QStringView shortName);

} // namespace lexiweave
