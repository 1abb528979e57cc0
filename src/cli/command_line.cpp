/*
 * Turns the program's arguments into a CommandLineRequest and writes the help, usage and tool list
 * texts from the same option tables. parseCommandLine() has parseOptions() find the tool and its
 * options, then looks in a fixed order at parsing errors, an unknown tool, the requests that only
 * show something and at last the options of a run. The first problem it finds is returned as a
 * request with the action UsageError and a finished message, so a RunTool request has passed all
 * the checks made here. The help texts and the parser share toolOptions() and commonOptions(), so
 * an option added there is both accepted and described.
 */
#include "cli/command_line.h"

#include "cli/option_parser.h"
#include "cli/tool_suggestion.h"
#include "common/failure.h"
#include "textio/memory_budget.h"
#include "textio/native_arguments.h"
#include "tools/number_conversion.h"
#include "tools/tool_manual.h"

#include <QCommandLineParser>

// Each option names only what it has; GCC 12 warns of the members a
// designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace lexiweave {

namespace {

// Each pair is what the user types and the answer the code works with. Synonyms of one answer must
// stand next to each other, because invalidArgument() compares a choice only with the one before
// it.
constexpr OptionChoice encodings[] = {
    {u"auto", u"auto"},         {u"utf-8", u"utf-8"},       {u"utf8", u"utf-8"},
    {u"utf-16le", u"utf-16le"}, {u"utf-16be", u"utf-16be"}, {u"windows-1252", u"windows-1252"},
    {u"cp1252", u"windows-1252"},
};
constexpr OptionChoice lineBreakStyles[] = {{u"lf", u"lf"}, {u"crlf", u"crlf"}};
constexpr OptionChoice shells[] = {{u"bash", u"bash"}, {u"zsh", u"zsh"}, {u"fish", u"fish"}};

constexpr ToolOption outputOption{
    .name = u"output", .valueName = u"FILE",
    .description = u"Write the result to FILE instead of standard output ('-' is standard output). A regular file "
                   u"is replaced only by a successful run; a pipe or device is written into.",
    .letter = u'o'};
constexpr ToolOption inPlaceOption{
    .name = u"in-place",
    .description = u"Run the tool on each FILE on its own and replace it with its result, in its own encoding and "
                   u"line breaks; a FILE that fails stays as it was and the others are done.",
    .letter = u'i'};
constexpr ToolOption encodingOption{
    .name = u"encoding", .valueName = u"NAME",
    .description = u"How input is read: auto (UTF-16 after its mark, else UTF-8, else Windows-1252), utf-8, "
                   u"utf-16le, utf-16be or windows-1252.",
    .choices = encodings};
constexpr ToolOption lineBreaksOption{
    .name = u"line-breaks", .valueName = u"lf|crlf",
    .description = u"Line breaks of the result; by default those of the input's first line break (LF when it has "
                   u"none).",
    .choices = lineBreakStyles};
constexpr ToolOption exactOption{
    .name = u"exact",
    .description = u"The window's result exactly: no final line break added or taken off, its message for empty "
                   u"input, a left-out option answers as Cancel."};
constexpr ToolOption partialOption{
    .name = u"partial", .description = u"Write what the tool wrote to FILE even when it reported a problem."};
constexpr ToolOption quietOption{.name = u"quiet", .description = u"Say nothing when a file is read as Windows-1252."};
constexpr ToolOption debugOption{.name = u"debug",
                                 .description = u"Name the procedure and step of a problem, for support."};
constexpr ToolOption helpOption{.name = u"help", .description = u"Show this help.", .letter = u'h'};
constexpr ToolOption listOption{.name = u"list", .description = u"List the tools."};
constexpr ToolOption versionOption{.name = u"version", .description = u"Show the version."};
constexpr ToolOption completionOption{.name = u"completion", .valueName = u"bash|zsh|fish",
                                      .description = u"Print the completion script of a shell.", .choices = shells};
constexpr ToolOption secondOption{.name = u"second", .valueName = u"FILE",
                                  .description = u"Read the second text from FILE ('-' is standard input)."};
// The minimum here serves the message of invalidArgument(). The value itself is tested in
// parseCommandLine(), as problemWithAnswers() goes only through the options the tool asks for.
constexpr ToolOption converterTimeoutOption{
    .name = u"converter-timeout", .valueName = u"SECONDS",
    .description = u"With --exact: end the accent converter program and fail when it runs longer than SECONDS (by "
                   u"default it may take as long as it needs).",
    .minimum = 1};
// This option has neither choices nor a minimum, so invalidArgument() must not be called for it;
// parseCommandLine() words its error itself.
constexpr ToolOption memoryOption{
    .name = u"memory", .valueName = u"SIZE",
    .description = u"Hold at most about SIZE of text, as sort -S takes it: a number of KiB, or with the suffix % "
                   u"(of the memory), b, K, M, G or T. A larger input is worked on through temporary files in "
                   u"$TMPDIR. By default a quarter of the memory, or of the process's or its control group's "
                   u"limit if less."};

// The options every tool takes.
QList<ToolOption> commonOptions()
{
    return {outputOption, inPlaceOption, encodingOption, lineBreaksOption, exactOption,
            partialOption, quietOption,  debugOption,    helpOption};
}

QString spelled(const ToolOption &option)
{
    return QStringLiteral("--") + option.name.toString();
}

QString tryLine(const CatalogueEntry *tool)
{
    const QString call = tool ? QStringLiteral("lexiweave-cli ") + tool->shortName.toString() : QStringLiteral("lexiweave-cli");
    return QStringLiteral("Try '%1 --help' for more information.").arg(call);
}

CommandLineRequest usageError(const QString &reason, const CatalogueEntry *tool = nullptr)
{
    // A fresh request, so nothing parsed before the problem is carried along with the error.
    // Without a tool the hint in the message points to the general help.
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::UsageError;
    request.tool = tool;
    request.usageError = usageErrorText(reason, tool);
    return request;
}

// The choice a value names, in any letter case; nullptr for none.
const OptionChoice *choiceNamed(const ToolOption &option, const QString &value)
{
    for (const OptionChoice &choice : option.choices) {
        if (value.compare(choice.typed, Qt::CaseInsensitive) == 0)
            return &choice;
    }
    return nullptr;
}

// getopt's words for a value an option does not take, and what it takes,
// the synonyms of one choice on one line as argmatch lists them.
QString invalidArgument(const ToolOption &option, const QString &value)
{
    QString text = QStringLiteral("invalid argument '%1' for '%2'\n").arg(shownName(value), spelled(option));
    // An option without choices must have a minimum, which is read here unchecked. For
    // --converter-timeout 0 the line says "whole numbers of 1 or more".
    if (option.choices.empty())
        return text + QStringLiteral("Valid arguments are whole numbers of %1 or more.").arg(*option.minimum);
    text += QStringLiteral("Valid arguments are:");
    QStringView answer;
    for (const OptionChoice &choice : option.choices) {
        // A choice with the same answer as the one before it continues that line, another answer
        // starts a new one: utf-8 and utf8 share a line, utf-16le begins the next.
        text += choice.answer == answer ? QStringLiteral(", '%1'").arg(choice.typed)
                                        : QStringLiteral("\n  - '%1'").arg(choice.typed);
        answer = choice.answer;
    }
    return text;
}

// The whole number an option's value names, by the window's conversion.
std::optional<qint32> wholeNumber(const QString &value)
{
    // A Failure of the conversion becomes "no number", so the caller can report it as a usage
    // error instead of letting the exception leave the parser.
    try {
        return convertToWholeNumber(answerText(value));
    } catch (const Failure &) {
        return std::nullopt;
    }
}

// Why the tool's answers cannot be used, checked before anything is read or
// written; empty when they can. Only without --exact: there a left-out
// option is a Cancel, as in the window.
QString problemWithAnswers(const CatalogueEntry &tool, const ParsedOptions &parsed)
{
    const ToolOptions &options = tool.options;
    // Being given is enough here: an option set to an empty value counts. The list of what is
    // missing names all the asked options, not just the first.
    if (options.atLeastOne && std::none_of(options.asked.begin(), options.asked.end(),
                                           [&](const ToolOption &option) { return parsed.isSet(option.name.toString()); })) {
        QStringList spellings;
        for (const ToolOption &option : options.asked)
            spellings.append(spelled(option) + u' ' + option.valueName.toString());
        return QStringLiteral("%1 needs %2 or both").arg(tool.shortName, spellings.join(QStringLiteral(", ")));
    }
    for (const ToolOption &option : options.asked) {
        const QString value = parsed.value(option.name.toString());
        // Unlike the test above, a required option given with an empty value is refused just like
        // one left out.
        if (option.required && value.isEmpty())
            return QStringLiteral("%1 needs %2 %3").arg(tool.shortName, spelled(option), option.valueName);
        if (!option.minimum)
            continue;
        // A value that is no number and a number below the minimum get the same message, which
        // names the smallest one allowed.
        const std::optional<qint32> number = wholeNumber(value);
        if (!number || *number < *option.minimum)
            return invalidArgument(option, value);
    }
    if (tool.asksForSecondText && !parsed.isSet(secondOption.name.toString()))
        return QStringLiteral("%1 needs %2 FILE").arg(tool.shortName, spelled(secondOption));
    return QString();
}

// UTF-8 is what remains after the three tests, so "auto" would come out as UTF-8 too; the caller
// has to keep it away and leave the encoding unset.
TextEncoding encodingOf(QStringView answer)
{
    if (answer == u"utf-16le")
        return TextEncoding::Utf16LowByteFirst;
    if (answer == u"utf-16be")
        return TextEncoding::Utf16HighByteFirst;
    if (answer == u"windows-1252")
        return TextEncoding::Windows1252;
    return TextEncoding::Utf8;
}

// The help text of these options under our own usage line and description
// (Qt's puts options first, and does not wrap a description).
QString helpText(const QString &usage, const QString &description, const QList<ToolOption> &options)
{
    // This parser never sees the arguments; it only lays out the option list in columns.
    QCommandLineParser parser;
    for (const ToolOption &option : options) {
        QStringList names{option.name.toString()};
        // The letter goes before the long name, so the help shows -o ahead of --output.
        if (option.letter)
            names.prepend(QString(QChar(option.letter)));
        parser.addOption(QCommandLineOption(names, option.description.toString(), option.valueName.toString()));
    }
    const QString text = parser.helpText();
    // Everything before Qt's "Options:" heading is cut off and replaced by our own opening. The +
    // 1 skips the line break that was searched for along with the heading; if the heading is not
    // found, -1 + 1 gives 0 and Qt's whole text is kept.
    return usage + u'\n' + description + u'\n' + text.sliced(text.indexOf(u"\nOptions:") + 1);
}

// A paragraph broken into lines of at most 79 characters at its spaces.
QString wrapped(QStringView paragraph)
{
    QString text, line;
    for (QStringView word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. A line of 70 characters still takes a word of 8,
        // which makes 79, but a word of 9 goes to the next line. A word longer than 79 is not
        // broken and gets a line of its own.
        if (!line.isEmpty() && line.size() + 1 + word.size() > 79) {
            text += line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word.toString();
    }
    return text + line;
}

// A word as a shell takes it: single-quoted only where it needs quotes.
QString shellWord(const QString &text)
{
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        // The test for ASCII is needed because isLetterOrNumber() accepts letters and digits of
        // every script. An empty text is not plain either: unquoted it would vanish from the call.
        return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u",._/+-=:@%").contains(c);
    });
    // Inside single quotes a shell has no escape, so each quote in the text closes the quoting,
    // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    return plain ? text : u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// The lines of an example under their heading, each on its own line.
QString exampleLines(QStringView heading, QStringView lines)
{
    QString text = QStringLiteral("  %1\n").arg(heading);
    // Empty lines are kept, since they can be the very thing an example shows.
    for (QStringView line : lines.split(u'\n'))
        text += QStringLiteral("      ") + line.toString() + u'\n';
    return text;
}

// Where --help points for what it leaves out: the manual page is the
// command line's one whole description.
QString manualPageLine()
{
    return QStringLiteral("\nThe whole description: 'man lexiweave-cli'.\n");
}

// What the tool does, in the manual's words, and its example.
QString toolDescription(const CatalogueEntry &tool)
{
    const ToolManual &manual = toolManual(tool);
    QString text = tool.name.toString() + QStringLiteral("\n\n") + wrapped(toolDoes(tool)) + QStringLiteral("\n\nExample:\n");
    // The heading has to stay the file name that exampleCall() writes after --second, or the
    // example's call would name a file the reader was not shown.
    if (tool.asksForSecondText)
        text += exampleLines(u"second.txt:", manual.example.secondText);
    return text + exampleLines(u"input:", manual.example.before) + QStringLiteral("  call:\n      ")
        + exampleCall(tool) + u'\n' + exampleLines(u"output:", manual.example.after);
}

} // namespace

// The tool's own options come first and the common ones last, which is also their order in the
// help. parseCommandLine() hands this list to parseOptions() once the tool is known, so an option
// that does not fit the tool, such as --second for one without a second text, is not in it.
QList<ToolOption> toolOptions(const CatalogueEntry &tool)
{
    QList<ToolOption> options(tool.options.asked.begin(), tool.options.asked.end());
    options.append(QList<ToolOption>(tool.options.flags.begin(), tool.options.flags.end()));
    if (tool.asksForSecondText)
        options.append(secondOption);
    if (tool.traits.runsConverter)
        options.append(converterTimeoutOption);
    // A tool that has to hold its whole text cannot work within a limit, so it does not offer one.
    if (tool.traits.beyondMemory != BeyondMemory::HeldWhole)
        options.append(memoryOption);
    return options + commonOptions();
}

// What options given before the tool's name are read against.
QList<ToolOption> allOptions()
{
    QList<ToolOption> all = generalOptions();
    for (const CatalogueEntry &tool : toolCatalogue()) {
        for (const ToolOption &option : toolOptions(tool)) {
            // Options are told apart by name alone. The common ones come up again for every tool,
            // and where two tools share a name, the first in the catalogue stands for both.
            if (std::none_of(all.begin(), all.end(), [&](const ToolOption &seen) { return seen.name == option.name; }))
                all.append(option);
        }
    }
    return all;
}

QList<ToolOption> generalOptions()
{
    // generalHelpText() takes the first three by position, so helpOption has to stay last and a
    // new option needs that count raised.
    return {listOption, versionOption, completionOption, helpOption};
}

QStringList spellingsOf(const ToolOption &option)
{
    QStringList spellings;
    if (option.letter)
        spellings.append(QStringLiteral("-") + QChar(option.letter));
    return spellings << spelled(option);
}

QString usageLine()
{
    return QStringLiteral("Usage: lexiweave-cli TOOL [OPTIONS] [FILE...]");
}

QString usageErrorText(const QString &reason, const CatalogueEntry *tool)
{
    return QStringLiteral("lexiweave-cli: ") + reason + u'\n' + tryLine(tool);
}

QString generalHelpText()
{
    const QString description = wrapped(
        u"Reshapes text with one of Lexiweave's tools. FILEs are read as one text, in order; none or '-' reads "
        u"standard input. The result goes to standard output. 'lexiweave-cli TOOL --help' shows a tool's options.");
    // helpOption is left out of the general ones because commonOptions() brings it too, and
    // QCommandLineParser does not take a name twice.
    return helpText(usageLine(), description + u'\n', generalOptions().mid(0, 3) + commonOptions()) + u'\n'
        + toolListText() + manualPageLine();
}

QString toolDoes(const CatalogueEntry &tool)
{
    return toolManual(tool).does.toString()
        + QStringLiteral(" Without --exact a final line break of the input ends its last line and starts no empty "
                         "one.");
}

QString exampleCall(const CatalogueEntry &tool)
{
    const ToolManual &manual = toolManual(tool);
    QString call = QStringLiteral("lexiweave-cli ") + tool.shortName.toString();
    const std::span<const ToolOption> asked = tool.options.asked;
    // Answers and options are matched by position: the manual's example needs an answer for each
    // asked option, in the catalogue's order.
    for (size_t i = 0; i < asked.size(); ++i)
        call += u' ' + spelled(asked[i]) + u' ' + shellWord(manual.example.answers[i].toString());
    if (tool.asksForSecondText)
        call += u' ' + spelled(secondOption) + QStringLiteral(" second.txt");
    return call;
}

QString toolHelpText(const CatalogueEntry &tool)
{
    return helpText(QStringLiteral("Usage: lexiweave-cli %1 [OPTIONS] [FILE...]").arg(tool.shortName),
                    toolDescription(tool), toolOptions(tool))
        + manualPageLine();
}

QString toolListText()
{
    QString text;
    // leftJustified() pads but does not cut, so a short name needs fewer than 20 characters to
    // keep a gap before the title.
    for (const CatalogueEntry &entry : toolCatalogue())
        text.append(entry.shortName.toString().leftJustified(20)).append(entry.name).append(u'\n');
    return text;
}

CommandLineRequest parseCommandLine(const QStringList &arguments)
{
    const CatalogueEntry *named = nullptr;
    // mid(1) drops the program's own name. The callback also records the tool it finds in named,
    // which the rest of the function relies on; a null named afterwards means no tool was
    // recognised.
    const ParsedOptions parsed =
        parseOptions(arguments.mid(1), allOptions(), [&](const QString &name) -> std::optional<QList<ToolOption>> {
            named = findToolByShortName(name);
            if (!named)
                return std::nullopt;
            return toolOptions(*named);
        });
    // If the tool was found before the error, the hint points to that tool's help.
    if (!parsed.error.isEmpty())
        return usageError(parsed.error, named);
    if (!parsed.operands.isEmpty() && !named) {
        // With no tool recognised, the first operand is taken for a misspelt tool name, not for a
        // file.
        const QString name = parsed.operands.first();
        if (const CatalogueEntry *meant = toolMeantBy(name))
            return usageError(QStringLiteral("unknown tool '%1'; did you mean '%2'?").arg(shownName(name), meant->shortName));
        return usageError(QStringLiteral("unknown tool '%1' (see 'lexiweave-cli --list')").arg(shownName(name)));
    }

    CommandLineRequest request;
    request.tool = named;
    // The requests that only show something are settled before a run's options are checked, so a
    // tool's --help works without its required options. When several are given, help wins over
    // version, version over list and list over completion.
    if (parsed.isSet(helpOption.name.toString())) {
        request.action = CommandLineRequest::Action::ShowHelp;
        return request;
    }
    if (parsed.isSet(versionOption.name.toString())) {
        request.action = CommandLineRequest::Action::ShowVersion;
        return request;
    }
    if (parsed.isSet(listOption.name.toString())) {
        request.action = CommandLineRequest::Action::ShowList;
        return request;
    }
    if (parsed.isSet(completionOption.name.toString())) {
        const QString shell = parsed.value(completionOption.name.toString());
        const OptionChoice *choice = choiceNamed(completionOption, shell);
        if (!choice)
            return usageError(invalidArgument(completionOption, shell));
        request.shell = choice->answer.toString();
        request.action = CommandLineRequest::Action::ShowCompletion;
        return request;
    }
    // No operand is left at this point, since one without a known tool was refused above. There is
    // no wrong word to name, so the usage line stands in for a reason.
    if (!named) {
        request.action = CommandLineRequest::Action::UsageError;
        request.usageError = usageLine() + u'\n' + tryLine(nullptr);
        return request;
    }

    const CatalogueEntry &tool = *named;
    // Each option's value, by its name.
    const auto value = [&](const ToolOption &option) { return parsed.value(option.name.toString()); };
    const auto isSet = [&](const ToolOption &option) { return parsed.isSet(option.name.toString()); };
    if (isSet(converterTimeoutOption)) {
        bool isNumber = false;
        // toUInt() fails on an empty text, a sign of minus or a fraction such as 2.5; 0 converts,
        // so it needs its own test.
        const uint seconds = value(converterTimeoutOption).toUInt(&isNumber);
        if (!isNumber || seconds == 0)
            return usageError(invalidArgument(converterTimeoutOption, value(converterTimeoutOption)), named);
        request.converterTimeLimit = std::chrono::seconds(seconds);
    }
    if (isSet(memoryOption)) {
        request.memoryBudget = memorySizeNamed(value(memoryOption));
        if (!request.memoryBudget)
            return usageError(QStringLiteral("invalid argument '%1' for '%2'\nValid arguments are sizes above 0 such "
                                             "as 512K, 100M, 1.5G or 10%.")
                                  .arg(shownName(value(memoryOption)), spelled(memoryOption)),
                              named);
    }

    request.exact = isSet(exactOption);
    if (request.converterTimeLimit && !request.exact)
        return usageError(QStringLiteral("%1 needs %2: only then is the converter program run")
                              .arg(spelled(converterTimeoutOption), spelled(exactOption)),
                          named);
    // This comes before the answers are collected, because there an option left out turns into an
    // empty answer that can no longer be told from a given one.
    if (!request.exact) {
        if (const QString problem = problemWithAnswers(tool, parsed); !problem.isEmpty())
            return usageError(problem, named);
    }
    // An option left out answers as Cancel does: with the empty text.
    for (const ToolOption &option : tool.options.asked) {
        QString answer = answerText(value(option));
        // A choice is checked with --exact as well. Only an option left out skips the check and
        // keeps its empty answer; a value given in any letter case is replaced by the table's own
        // answer.
        if (!option.choices.empty() && isSet(option)) {
            const OptionChoice *choice = choiceNamed(option, value(option));
            if (!choice)
                return usageError(invalidArgument(option, value(option)), named);
            answer = choice->answer.toString();
        }
        request.answers.insert(option.name.toString(), answer);
    }
    for (const ToolOption &flag : tool.options.flags) {
        if (isSet(flag))
            request.flags.append(flag.name.toString());
    }
    // Quotes and line breaks are the records' own.
    if (request.flags.contains(csvOption.name)) {
        // Taken from the collected answers, so the test sees the text the tool will get; it
        // therefore has to follow the loop that fills them. For a tool without a delimiter option
        // the text is empty and passes.
        const QString delimiter = request.answers.value(delimiterOption.name.toString());
        if (delimiter.contains(u'"') || delimiter.contains(u'\r') || delimiter.contains(u'\n'))
            return usageError(QStringLiteral("%1 takes no %2 with a double quote or a line break")
                                  .arg(spelled(csvOption), spelled(delimiterOption)),
                              named);
    }
    // For a tool that asks for a second text, this stays unset only with --exact;
    // problemWithAnswers() has refused that case otherwise.
    if (isSet(secondOption))
        request.secondText.emplace(value(secondOption));

    // Left unset without the option, which lets the writer follow the input's first line break.
    if (isSet(lineBreaksOption)) {
        const OptionChoice *choice = choiceNamed(lineBreaksOption, value(lineBreaksOption));
        if (!choice)
            return usageError(invalidArgument(lineBreaksOption, value(lineBreaksOption)), named);
        request.lineBreaks = choice->answer == u"crlf" ? LineBreakStyle::CrLf : LineBreakStyle::Lf;
    }
    if (isSet(encodingOption)) {
        const OptionChoice *choice = choiceNamed(encodingOption, value(encodingOption));
        if (!choice)
            return usageError(invalidArgument(encodingOption, value(encodingOption)), named);
        // "auto" leaves the encoding unset, exactly as if the option had not been given; a set
        // encoding also keeps runsInBlocks() from choosing the run in blocks.
        if (choice->answer != u"auto")
            request.encoding = encodingOf(choice->answer);
    }

    request.outputFile = value(outputOption);
    // An empty outputFile stands for "no -o given", so an empty name typed by the user has to be
    // refused here or it would pass for that.
    if (isSet(outputOption) && request.outputFile.isEmpty())
        return usageError(QStringLiteral("-o takes a FILE name ('-' is standard output)"), named);
    request.inPlace = isSet(inPlaceOption);
    // The first operand is the tool's name; the files follow it.
    QStringList files = parsed.operands.mid(1);
    request.inputs = inputSourcesOf(files.isEmpty() ? QStringList{QStringLiteral("-")} : files);
    if (request.inPlace) {
        if (isSet(outputOption))
            return usageError(QStringLiteral("-i replaces each FILE: it takes no -o"), named);
        // Tested on the operands as typed, not on request.inputs, where an empty list has already
        // become "-".
        if (files.isEmpty() || files.contains(QStringLiteral("-")))
            return usageError(QStringLiteral("-i needs FILEs to replace; standard input cannot be replaced"), named);
    }
    request.partial = isSet(partialOption);
    request.debug = isSet(debugOption);
    request.quiet = isSet(quietOption);
    request.action = CommandLineRequest::Action::RunTool;
    return request;
}

} // namespace lexiweave
