#pragma once

#include "tools/tool_catalogue.h"

#include <QStringView>

namespace lexiweave {

// The tool a name that is no tool's most likely means: one within a small
// edit distance of its short name (a letter left out, added, changed or two
// swapped), or the same but for letter case, or the start of exactly one;
// nullptr when none is close.
const CatalogueEntry *toolMeantBy(QStringView name);

} // namespace lexiweave
