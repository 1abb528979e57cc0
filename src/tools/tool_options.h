#pragma once

#include <QStringView>

#include <optional>
#include <span>

namespace lexiweave {

// One of the fixed values an option takes: as it is typed (in any letter
// case) and as the tool takes it.
struct OptionChoice
{
    QStringView typed;
    QStringView answer;
};

// An option of a front end: for a tool's, one question it asks, whose
// answer the front end hands over under `name`. Parsing, help, the manual
// page and completion all read these.
struct ToolOption
{
    QStringView name;        // the long name, without its dashes; the question's key
    QStringView valueName;   // what the value is called in help ("TEXT", "N"); empty for a flag
    QStringView description; // one sentence or two, for help
    bool required = false;   // the tool does nothing useful without a value
    std::optional<qint32> minimum; // a whole number of at least this
    std::span<const OptionChoice> choices; // the values it takes; empty for any
    char16_t letter = 0;     // a one-letter spelling, for the few that have one
};

// A tool's options, in the order it asks its questions.
struct ToolOptions
{
    std::span<const ToolOption> asked;
    // The tool does nothing useful unless at least one of them is given.
    bool atLeastOne = false;
    // Flags of the command line's own that change the tool's rules, which
    // the window does not have (ToolHost::hasOption).
    std::span<const ToolOption> flags;
};

// The tools' questions. GCC 12 warns of the members a designated
// initializer leaves to their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
inline constexpr ToolOption prefixOption{.name = u"prefix", .valueName = u"TEXT", .description = u"Text added before each line."};
inline constexpr ToolOption suffixOption{.name = u"suffix", .valueName = u"TEXT", .description = u"Text added after each line."};
inline constexpr ToolOption containingOption{.name = u"containing", .valueName = u"TEXT",
                                             .description = u"Remove every line that contains this text.", .required = true};
inline constexpr ToolOption afterOption{.name = u"after", .valueName = u"TEXT",
                                        .description = u"Add a line break after each occurrence of this text.", .required = true};
inline constexpr ToolOption everyOption{.name = u"every", .valueName = u"N",
                                        .description = u"Add a line break after every N characters (1 or more).",
                                        .required = true, .minimum = 1};
inline constexpr ToolOption delimiterOption{.name = u"delimiter", .valueName = u"TEXT",
                                            .description = u"The text that separates the columns; without --csv quotes are "
                                                           u"not understood: a quoted field holding it is split too.",
                                            .required = true};
inline constexpr ToolOption csvOption{
    .name = u"csv",
    .description = u"Read the lines as CSV (RFC 4180): a field in double quotes may hold the delimiter, line breaks "
                   u"and \"\" for a quote. Each value is written unquoted, or in quotes by the same rule when it holds "
                   u"the delimiter, a quote or a line break, or is empty: a one-column CSV."};
inline constexpr ToolOption columnOption{.name = u"column", .valueName = u"N",
                                         .description = u"The column to extract; columns count from 0.",
                                         .required = true, .minimum = 0};
inline constexpr OptionChoice letterCases[] = {{u"upper", u"UPPER"}, {u"lower", u"LOWER"}};
inline constexpr ToolOption toOption{.name = u"to", .valueName = u"upper|lower",
                                     .description = u"The letter case to convert to.", .required = true,
                                     .choices = letterCases};
#pragma GCC diagnostic pop

} // namespace lexiweave
