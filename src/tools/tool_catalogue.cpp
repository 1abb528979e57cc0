/*
 * Holds the fixed table that ties a tool's displayed name and command-line name to its function,
 * its dispatch line, its traits and the options that answer its questions. The option arrays come
 * first because the table's entries keep spans into them rather than copies. The functions below
 * only read the table: one hands it out whole, the others derive name lists or look up one entry.
 * The run command walks the same table and recognises the chosen tool by its address, so a
 * selection has to point into this array.
 */
#include "tools/tool_catalogue.h"

#include "tools/accent_tool.h"
#include "tools/counting_tools.h"
#include "tools/line_break_tools.h"
#include "tools/line_tools.h"
#include "tools/two_text_tools.h"

#include <array>

// Each entry names only the traits its tool has; GCC 12 warns of the
// members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lexiweave {

// The questions of the tools that ask any, in the order they ask them.
static constexpr ToolOption prefixSuffixAsks[] = {prefixOption, suffixOption};
static constexpr ToolOption breakAfterAsks[] = {afterOption};
static constexpr ToolOption breakEveryAsks[] = {everyOption};
static constexpr ToolOption columnAsks[] = {delimiterOption, columnOption};
// Kept apart from the questions: a flag listed in columnAsks would turn up among the prompt option
// names.
static constexpr ToolOption columnFlags[] = {csvOption};
static constexpr ToolOption caseAsks[] = {toOption};
static constexpr ToolOption removeContainingAsks[] = {containingOption};

// The order is stored in the settings as the selected tool's index, and the
// dispatch lines are the report's line numbers: neither may ever change
// (README, "Names, procedures and step numbers").
static constexpr std::array<CatalogueEntry, 15> catalogue{{
    {u"Add Prefix/Suffix Into Each Text Line", 118, addPrefixSuffix, u"prefix-suffix", false, {.blocks = BlockJoining::CarriedOn}, {prefixSuffixAsks, true}},
    {u"Remove Line Breaks", 136, removeLineBreaks, u"remove-line-breaks", false,
     {.blocks = BlockJoining::ByNothing, .takesLongLinesInPieces = true}},
    {u"Add Line Breaks (Text Match Related)", 144, addLineBreaksAfterText, u"break-after", false,
     {.blocks = BlockJoining::ByLineBreak, .answerFoundAcrossLines = afterOption.name}, {breakAfterAsks}},
    {u"Add Line Breaks (Characters Count Related)", 158, addLineBreaksEveryCount, u"break-every", false,
     {.blocks = BlockJoining::ByLineBreak, .takesLongLinesInPieces = true}, {breakEveryAsks}},
    {u"Compare Text Lines", 172, compareTextLines, u"compare", true, {.twoTexts = SecondTextWalk::Compared}},
    {u"Count Characters, Words, Lines", 204, countCharactersWordsLines, u"count", false,
     {.blocks = BlockJoining::Summed, .resultOfNoText = countsOfNoText}},
    {u"Delimited Column Extractor Tool", 216, extractDelimitedColumn, u"column", false,
     {.blocks = BlockJoining::CarriedOn, .takesLongLinesInPieces = true}, {columnAsks, false, columnFlags}},
    {u"Letter Case Converter", 224, convertLetterCase, u"case", false, {.blocks = BlockJoining::ByLineBreak}, {caseAsks}},
    {u"Merge Text (Line By Line)", 236, mergeTextLineByLine, u"merge", true, {.twoTexts = SecondTextWalk::LineByLine}},
    {u"Number Each Text Line", 280, numberEachLine, u"number", false, {.blocks = BlockJoining::CarriedOn}},
    {u"Remove Duplicate Lines", 294, removeDuplicateLines, u"dedupe", false, {.beyondMemory = BeyondMemory::SeenInRuns}},
    {u"Remove Empty Lines", 316, removeEmptyLines, u"remove-empty", false, {.blocks = BlockJoining::ByLineBreak}},
    {u"Remove Letter Accents", 336, removeLetterAccents, u"remove-accents", false,
     {.blocks = BlockJoining::ByLineBreak, .runsConverter = true, .inProcess = removeAccentsInProcess}},
    {u"Remove Lines of Text Containing X", 352, removeLinesContaining, u"remove-containing", false, {.blocks = BlockJoining::ByLineBreak}, {removeContainingAsks}},
    {u"Sort Text Lines", 372, sortTextLines, u"sort", false, {.beyondMemory = BeyondMemory::SortedInRuns}},
}};

// The span views the static array, so it and pointers to its entries stay valid for the whole run
// of the program. A copied entry would equal none of them by address, and the run command's
// dispatch would then run no tool.
std::span<const CatalogueEntry> toolCatalogue()
{
    return catalogue;
}

QStringList toolNames()
{
    QStringList names;
    // Table order is kept, so a name's index in the list is also its entry's index in the
    // catalogue.
    for (const CatalogueEntry &entry : catalogue)
        names.append(entry.name.toString());
    return names;
}

const CatalogueEntry *findToolByShortName(QStringView shortName)
{
    // By reference, since the address returned must be that of the table's own entry, not of a
    // loop copy.
    for (const CatalogueEntry &entry : catalogue) {
        // The match is exact and case-sensitive: "sort" finds its entry, "Sort" gives nullptr.
        if (entry.shortName == shortName)
            return &entry;
    }
    return nullptr;
}

QStringList CatalogueEntry::promptOptionNames() const
{
    QStringList names;
    // Only the questions count, not the flags: "column" yields delimiter and column without csv,
    // and "sort", which asks nothing, yields an empty list.
    for (const ToolOption &option : options.asked)
        names.append(option.name.toString());
    return names;
}

} // namespace lexiweave
