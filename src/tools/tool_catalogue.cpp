#include "tools/tool_catalogue.h"

#include "tools/accent_tool.h"
#include "tools/counting_tools.h"
#include "tools/line_break_tools.h"
#include "tools/line_tools.h"
#include "tools/two_text_tools.h"

#include <array>

static constexpr std::array<CatalogueEntry, 15> catalogue{{
    {u"Add Prefix/Suffix Into Each Text Line", 118, addPrefixSuffix},
    {u"Remove Line Breaks", 136, removeLineBreaks},
    {u"Add Line Breaks (Text Match Related)", 144, addLineBreaksAfterText},
    {u"Add Line Breaks (Characters Count Related)", 158, addLineBreaksEveryCount},
    {u"Compare Text Lines", 172, compareTextLines},
    {u"Count Characters, Words, Lines", 204, countCharactersWordsLines},
    {u"Delimited Column Extractor Tool", 216, extractDelimitedColumn},
    {u"Letter Case Converter", 224, convertLetterCase},
    {u"Merge Text (Line By Line)", 236, mergeTextLineByLine},
    {u"Number Each Text Line", 280, numberEachLine},
    {u"Remove Duplicate Lines", 294, removeDuplicateLines},
    {u"Remove Empty Lines", 316, removeEmptyLines},
    {u"Remove Letter Accents", 336, removeLetterAccents},
    {u"Remove Lines of Text Containing X", 352, removeLinesContaining},
    {u"Sort Text Lines", 372, sortTextLines},
}};

std::span<const CatalogueEntry> toolCatalogue()
{
    return catalogue;
}

QStringList toolNames()
{
    QStringList names;
    for (const CatalogueEntry &entry : catalogue)
        names.append(entry.name.toString());
    return names;
}
