/*
 * Holds the manual page of each tool in a constant table and finds the page that belongs to a
 * catalogue entry. The two tables are joined by the short name alone, so their order need not
 * agree, but a short name must be spelled the same in both. The pages are views of string
 * literals, so nothing is allocated or freed and a page stays valid for as long as the program
 * runs. The prompts of a page stand in the order in which the tool asks its questions, with empty
 * places after the last one, and promptCount works out from these how many there are.
 */
#include "tools/tool_manual.h"

#include <cstdlib>

namespace lexiweave {

namespace {

// Pairs a page with the key it is found by. The key stands outside ToolManual because callers
// reach a page through a catalogue entry and so know the name already. A new tool needs a row here
// as well as in the catalogue, or asking for its page ends the program.
struct ManualEntry
{
    // Must match the catalogue's short name character for character, capitals and hyphens
    // included. With two rows of the same name, the first would be returned and the second never
    // reached.
    QStringView shortName; // the catalogue entry's
    // The rows fill this by position: what the tool does, its prompts, the second text, the
    // example. Empty braces in the third place mean that no second text is asked for. Within the
    // example the order is the text before, the answers, the second text and the text after. All
    // but the answers are plain views, so two of them swapped would still compile. The answers
    // line up with the prompts: for the column tool "," answers the delimiter prompt and "1" the
    // column number.
    ToolManual manual;
};

// Every example is run through the real tool by the tests, so what it
// shows is what the tool does.
constexpr ManualEntry manuals[]{
    {u"prefix-suffix",
     {u"Puts the same text in front of every line and another text after it. Every line gets them, "
      u"empty lines included. With neither a prefix nor a suffix, empty lines at the very start of the text "
      u"drop out.",
      {{{u"Prefix", u"The text to put before each line, exactly as typed (spaces count). Empty puts nothing."},
        {u"Suffix", u"The text to put after each line, exactly as typed. Empty puts nothing. It is asked even when "
                    u"the prefix is empty."}}},
      {},
      {u"beta\nalpha", {u"[", u"]"}, {}, u"[beta]\n[alpha]"}}},
    {u"remove-line-breaks",
     {u"Joins all lines into one: every line break is removed and nothing is put in its place, so the last "
      u"word of one line runs straight into the first word of the next.",
      {},
      {},
      {u"one\ntwo\nthree", {}, {}, u"onetwothree"}}},
    {u"break-after",
     {u"Starts a new line right after every place where a given text occurs. That text stays where it "
      u"is; the places are found from left to right without overlapping, capitals and small letters "
      u"differ, and the line breaks already in the text stay.",
      {{{u"Add Line Breaks", u"The text after which to break: a letter, a punctuation mark or a word, exactly as "
                             u"typed (spaces count). Empty leaves the text as it is."}}},
      {},
      {u"one;two;three", {u";"}, {}, u"one;\ntwo;\nthree"}}},
    {u"break-every",
     {u"Breaks every line after every so many characters. The count starts afresh at the start of each "
      u"line, and a line no longer than the count stays as it is.",
      {{{u"Add Line Breaks", u"How many characters each line may hold: a whole number of 1 or more. Blanks around "
                             u"it are ignored; a fraction is rounded to the nearest whole number, a half to the even "
                             u"one (2.5 gives 2). Anything else, 0 or a negative number is reported as an error, "
                             u"and the result is empty."}}},
      {},
      {u"abcdefg", {u"3"}, {}, u"abc\ndef\ng"}}},
    {u"compare",
     {u"Compares the text with a second text line by line and lists the positions at which both hold the "
      u"same line, after \"Identical lines: \". Positions count from 0: the first line is line 0. Lines "
      u"must agree exactly (capitals, spaces and tabs count); lines past the end of the shorter text are "
      u"not compared. When no line agrees, the result is empty.",
      {},
      u"The text to compare with, typed or pasted into a small window titled \"Text to compare\". Cancel, or "
      u"closing that window, gives an empty second text.",
      {u"apple\npear\nplum", {}, u"apple\nPear\nplum", u"Identical lines: 0,2"}}},
    {u"count",
     {u"Counts the characters, words and lines of the text. Characters: all except line breaks (spaces "
      u"and tabs count). Words: the pieces between spaces and line breaks; runs of spaces are shortened "
      u"in steps first, so a run of three or more spaces can count as an extra, empty word, while a tab "
      u"separates nothing. Lines: the line breaks plus one, so a final line break adds an empty last line.",
      {},
      {},
      {u"hello world\nsecond line", {}, {},
       u"Number Of Characters : 22\nNumber Of Words : 4\nNumber Of Lines : 2"}}},
    {u"column",
     {u"Takes one column out of every line: each line is cut at every place where the delimiter occurs, "
      u"and the piece at the position you give is kept. Positions count from 0: 0 is the text before the "
      u"first delimiter, 1 the text after it. A line without that column is reported as an error and ends "
      u"the tool; the columns taken until then stay. Empty values at the very start drop out.",
      {{{u"Extract text", u"The delimiter: one or more characters, exactly as typed (spaces count, capitals and "
                          u"small letters differ). Empty keeps every line whole."},
        {u"Column number.", u"The column's position, a whole number counted from 0 (blanks around it are ignored, "
                            u"a fraction is rounded). Anything else is reported as an error, and the first column, "
                            u"position 0, is taken."}}},
      {},
      {u"name,age\nAda,36\nAlan,41", {u",", u"1"}, {}, u"age\n36\n41"}}},
    {u"case",
     {u"Changes every letter into a capital or into a small letter; everything else, line breaks "
      u"included, stays as it is.",
      {{{u"Letter Case.", u"Exactly UPPER or LOWER, in capitals, with nothing before or after it. Any other answer "
                          u"(upper, Lower, an empty answer) changes nothing: the result is empty."}}},
      {},
      {u"Hello World", {u"UPPER"}, {}, u"HELLO WORLD"}}},
    {u"merge",
     {u"Interleaves the lines of the text with those of a second text: the first line of the text, the "
      u"first line of the second text, the second line of the text, and so on. When one text runs out, "
      u"the rest of the longer one follows.",
      {},
      u"The text to merge with, typed or pasted into a small window titled \"Text To Merge\". Cancel, or "
      u"closing that window, gives an empty second text: the text's own lines come back.",
      {u"one\ntwo\nthree", {}, u"1\n2", u"one\n1\ntwo\n2\nthree"}}},
    {u"number",
     {u"Puts a running number in front of every line, from 1 up, with nothing between the number and the "
      u"line. Empty lines are numbered too.",
      {},
      {},
      {u"alpha\n\nbeta", {}, {}, u"1alpha\n2\n3beta"}}},
    {u"dedupe",
     {u"Keeps the first of every set of identical lines and drops the later repeats; the order stays. "
      u"Lines are identical only when they agree exactly: capitals and spaces count.",
      {},
      {},
      {u"b\na\nb\nA", {}, {}, u"b\na\nA"}}},
    {u"remove-empty",
     {u"Drops every line that is empty or holds nothing but spaces. A line holding a tab is kept, and the "
      u"kept lines keep their own spaces.",
      {},
      {},
      {u"one\n\n   \ntwo", {}, {}, u"one\ntwo"}}},
    {u"remove-accents",
     {u"Takes the accents off letters (\u00E9 becomes e, \u00F8 becomes o). Ligatures, \u00DF and characters "
      u"without accents stay. The window hands the text to the accent converter Dediacrit, which is installed "
      u"beside the program; when the converter is missing, it is reported as an error and the result is empty.",
      {},
      {},
      {u"cr\u00E8me br\u00FBl\u00E9e", {}, {}, u"creme brulee"}}},
    {u"remove-containing",
     {u"Drops every line that contains a given text; every other line stays as it is, empty lines "
      u"included. Capitals and small letters differ.",
      {{{u"Text Containing.", u"The text to look for, exactly as typed; spaces at its ends are part of it. An answer "
                              u"that is empty or only spaces removes nothing: the result is empty."}}},
      {},
      {u"apple pie\nbanana\ncherry pie", {u"pie"}, {}, u"banana"}}},
    {u"sort",
     {u"Sorts the lines by their character codes: digits before capitals, capitals before small letters "
      u"(B before a), with no rules of any language. Empty lines drop out.",
      {},
      {},
      {u"pear\nApple\n10\napple\n9", {}, {}, u"10\n9\nApple\napple\npear"}}},
};

} // namespace

// The number of questions the tool asks, found by counting the places whose title is filled: 2 for
// prefix-suffix, 1 for break-after, 0 for sort. A prompt must therefore have a title to be
// counted, even if its answer text is there. The second text is not a prompt and does not count,
// so compare and merge give 0.
int ToolManual::promptCount() const
{
    int count = 0;
    // Goes through both places of the array without stopping at an empty one. The places a row
    // leaves out are value-initialised, so their titles are empty views and add 0.
    for (const ToolPromptHelp &prompt : prompts)
        count += prompt.title.isEmpty() ? 0 : 1;
    return count;
}

// Returns a reference into the constant table, so the caller may keep it and has nothing to
// release. Unlike the run command, which compares addresses, this goes by the short name, so a
// copy of a catalogue entry finds its page too. There is no result for an unknown tool: a name
// without a row ends the program at once, in every build, so this is no way to test whether a tool
// exists. Look up a name typed by the user with findToolByShortName first and pass on only an
// entry that it found.
const ToolManual &toolManual(const CatalogueEntry &tool)
{
    // A plain pass from the first row is enough for fifteen short rows, and it puts no demand on
    // their order.
    for (const ManualEntry &entry : manuals) {
        // Compares the characters, not the addresses of the literals, which may differ between the
        // two tables for the same name.
        if (entry.shortName == tool.shortName)
            return entry.manual;
    }
    // Every catalogue entry has its page; the tests hold them together.
    std::abort();
}

} // namespace lexiweave
