#include "cli/command_line.h"

#include "common/failure.h"
#include "textio/memory_budget.h"
#include "textio/native_arguments.h"
#include "tools/accent_tool.h"
#include "tools/line_tools.h"
#include "tools/number_conversion.h"
#include "tools/tool_manual.h"

#include <QCommandLineParser>

namespace lexiweave {

namespace {

struct AnswerOption
{
    QStringView name;
    QStringView valueName;
    QStringView description;
    bool required;                  // the tool does nothing useful without it
    std::optional<qint32> smallest; // a whole number of at least this
};

// Every option that answers a tool's prompt; the catalogue says which tool
// asks which. Values are handed to the tool exactly as typed.
constexpr AnswerOption answerOptions[] = {
    {u"prefix", u"TEXT", u"Text added before each line.", false, {}},
    {u"suffix", u"TEXT", u"Text added after each line.", false, {}},
    {u"after", u"TEXT", u"Add a line break after each occurrence of this text.", true, {}},
    {u"every", u"N", u"Add a line break after every N characters (1 or more).", true, 1},
    {u"delimiter", u"TEXT", u"The text that separates the columns.", true, {}},
    {u"column", u"N", u"The column to extract; columns count from 0.", true, 0},
    {u"to", u"upper|lower", u"The letter case to convert to.", true, {}},
    {u"containing", u"TEXT", u"Remove every line that contains this text.", true, {}},
};

const QString secondOption = QStringLiteral("second");
const QString outputOption = QStringLiteral("output");
const QString inPlaceOption = QStringLiteral("in-place");
const QString lineBreaksOption = QStringLiteral("line-breaks");
const QString encodingOption = QStringLiteral("encoding");
const QString exactOption = QStringLiteral("exact");
const QString partialOption = QStringLiteral("partial");
const QString debugOption = QStringLiteral("debug");
const QString quietOption = QStringLiteral("quiet");
const QString listOption = QStringLiteral("list");
const QString helpOption = QStringLiteral("help");
const QString versionOption = QStringLiteral("version");
const QString completionOption = QStringLiteral("completion");
const QString converterTimeoutOption = QStringLiteral("converter-timeout");
const QString memoryOption = QStringLiteral("memory");

QCommandLineOption optionFor(const AnswerOption &option)
{
    return QCommandLineOption(option.name.toString(), option.description.toString(), option.valueName.toString());
}

QCommandLineOption secondTextOption()
{
    return QCommandLineOption(secondOption, QStringLiteral("Read the second text from FILE ('-' is standard input)."),
                              QStringLiteral("FILE"));
}

QCommandLineOption converterTimeout()
{
    return QCommandLineOption(converterTimeoutOption,
                              QStringLiteral("With --exact: end the accent converter program and fail when it runs "
                                             "longer than SECONDS (by default it may take as long as it needs)."),
                              QStringLiteral("SECONDS"));
}

bool runsTheConverter(const CatalogueEntry &tool)
{
    return tool.traits.runsConverter;
}

QCommandLineOption memoryBudgetOption()
{
    return QCommandLineOption(memoryOption,
                              QStringLiteral("Hold at most about SIZE bytes of text (suffix K, M or G): a larger "
                                             "input is sorted through temporary files in $TMPDIR. By default a "
                                             "quarter of the machine's memory, or of the process's memory limit if less."),
                              QStringLiteral("SIZE"));
}

bool spillsBeyondMemory(const CatalogueEntry &tool)
{
    return tool.traits.beyondMemory != BeyondMemory::HeldWhole;
}

// The options every tool takes.
QList<QCommandLineOption> commonOptions()
{
    return {
        QCommandLineOption({QStringLiteral("o"), outputOption},
                           QStringLiteral("Write the result to FILE instead of standard output ('-' is standard "
                                          "output). A regular file is replaced only by a successful run; a pipe "
                                          "or device is written into."),
                           QStringLiteral("FILE")),
        QCommandLineOption({QStringLiteral("i"), inPlaceOption},
                           QStringLiteral("Run the tool on each FILE on its own and replace it with its result, "
                                          "in its own encoding and line breaks.")),
        QCommandLineOption(encodingOption,
                           QStringLiteral("How input is read: auto (UTF-16 after its mark, else UTF-8, else "
                                          "Windows-1252), utf-8, utf-16le, utf-16be or windows-1252."),
                           QStringLiteral("NAME")),
        QCommandLineOption(lineBreaksOption,
                           QStringLiteral("Line breaks of the result; by default those of the input's first line "
                                          "break (LF when it has none)."),
                           QStringLiteral("lf|crlf")),
        QCommandLineOption(exactOption,
                           QStringLiteral("The window's result exactly: no final line break added or taken off, "
                                          "its message for empty input, a left-out option answers as Cancel.")),
        QCommandLineOption(partialOption,
                           QStringLiteral("Write what the tool wrote to FILE even when it reported a problem.")),
        QCommandLineOption(quietOption, QStringLiteral("Say nothing when a file is read as Windows-1252.")),
        QCommandLineOption(debugOption, QStringLiteral("Name the procedure and step of a problem, for support.")),
        QCommandLineOption({QStringLiteral("h"), helpOption}, QStringLiteral("Show this help.")),
    };
}

const AnswerOption *findAnswerOption(QStringView name)
{
    for (const AnswerOption &option : answerOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// The help text of a parser, under our own usage line (Qt's puts options first).
QString helpBelow(const QString &usage, const QCommandLineParser &parser)
{
    const QString text = parser.helpText();
    return usage + u'\n' + text.sliced(text.indexOf(u'\n') + 1);
}

CommandLineRequest usageError(const QString &reason)
{
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::UsageError;
    request.usageError = reason;
    return request;
}

// The encoding a name asks for: none for "auto" (the window's rules), and
// false when the name is unknown.
bool encodingNamed(const QString &name, std::optional<TextEncoding> &encoding)
{
    const QString lower = name.toLower();
    if (lower == u"auto")
        encoding = std::nullopt;
    else if (lower == u"utf-8" || lower == u"utf8")
        encoding = TextEncoding::Utf8;
    else if (lower == u"utf-16le")
        encoding = TextEncoding::Utf16LowByteFirst;
    else if (lower == u"utf-16be")
        encoding = TextEncoding::Utf16HighByteFirst;
    else if (lower == u"windows-1252" || lower == u"cp1252")
        encoding = TextEncoding::Windows1252;
    else
        return false;
    return true;
}

// Why the tool's answers cannot be used, checked before anything is read or
// written; empty when they can. Only without --exact: there a left-out
// option is a Cancel, as in the window.
QString problemWithAnswers(const CatalogueEntry &tool, const QCommandLineParser &parser)
{
    const QStringList asked = tool.promptOptionNames();
    if (tool.shortName == u"prefix-suffix" && !parser.isSet(QStringLiteral("prefix"))
        && !parser.isSet(QStringLiteral("suffix")))
        return QStringLiteral("prefix-suffix needs --prefix TEXT, --suffix TEXT or both");
    for (const QString &name : asked) {
        const AnswerOption &option = *findAnswerOption(name);
        const QString value = parser.value(name);
        if (option.required && value.isEmpty())
            return QStringLiteral("%1 needs --%2 %3").arg(tool.shortName, name, option.valueName);
        if (!option.smallest)
            continue;
        qint32 number = 0;
        try {
            number = convertToWholeNumber(answerText(value));
        } catch (const Failure &) {
            return QStringLiteral("--%1 takes a whole number, not '%2'").arg(name, shownName(value));
        }
        if (number < *option.smallest)
            return QStringLiteral("--%1 takes a whole number of %2 or more, not '%3'")
                .arg(name, QString::number(*option.smallest), shownName(value));
    }
    if (tool.asksForSecondText && !parser.isSet(secondOption))
        return QStringLiteral("%1 needs --second FILE").arg(tool.shortName);
    return QString();
}

} // namespace

QList<QCommandLineOption> toolOptions(const CatalogueEntry &tool)
{
    QList<QCommandLineOption> options;
    for (const QString &name : tool.promptOptionNames())
        options.append(optionFor(*findAnswerOption(name)));
    if (tool.asksForSecondText)
        options.append(secondTextOption());
    if (runsTheConverter(tool))
        options.append(converterTimeout());
    if (spillsBeyondMemory(tool))
        options.append(memoryBudgetOption());
    return options + commonOptions();
}

QList<QCommandLineOption> generalOptions()
{
    return QList<QCommandLineOption>{QCommandLineOption(listOption, QStringLiteral("List the tools.")),
                                     QCommandLineOption(versionOption, QStringLiteral("Show the version.")),
                                     QCommandLineOption(completionOption,
                                                        QStringLiteral("Print the completion script of a shell."),
                                                        QStringLiteral("bash|zsh|fish")),
                                     QCommandLineOption({QStringLiteral("h"), helpOption},
                                                        QStringLiteral("Show this help."))};
}

QString usageLine()
{
    return QStringLiteral("Usage: lexiweave-cli TOOL [OPTIONS] [FILE...]");
}

QString generalHelpText()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reshapes text with one of Lexiweave's tools. FILEs are read as one text, in order; none or\n"
                       "'-' reads standard input. The result goes to standard output.\n"
                       "'lexiweave-cli TOOL --help' shows a tool's options."));
    parser.addOptions(generalOptions().mid(0, 3) + commonOptions());
    return helpBelow(usageLine(), parser) + u'\n' + toolListText();
}

// A paragraph broken into lines of at most 79 characters at its spaces.
QString wrapped(QStringView paragraph)
{
    QString text, line;
    for (QStringView word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > 79) {
            text += line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word.toString();
    }
    return text + line;
}

// The lines of an example, indented under their heading.
QString exampleLines(QStringView heading, QStringView lines)
{
    QString text = QStringLiteral("  %1\n").arg(heading);
    for (QStringView line : lines.split(u'\n'))
        text += QStringLiteral("      ") + line.toString() + u'\n';
    return text;
}

// What the tool does, in the manual's words, and its example as a call.
QString toolDescription(const CatalogueEntry &tool)
{
    const ToolManual &manual = toolManual(tool);
    QString call = QStringLiteral("lexiweave-cli ") + tool.shortName.toString();
    const QStringList options = tool.promptOptionNames();
    for (qsizetype i = 0; i < options.size(); ++i)
        call += QStringLiteral(" --%1 '%2'").arg(options[i], manual.example.answers[i]);
    QString text = tool.name.toString() + QStringLiteral("\n\n") + wrapped(manual.does)
        + QStringLiteral("\n\nExample:\n");
    if (tool.asksForSecondText) {
        call += QStringLiteral(" --second second.txt");
        text += exampleLines(u"second.txt:", manual.example.secondText);
    }
    return text + exampleLines(u"input:", manual.example.before) + exampleLines(call + u':', manual.example.after);
}

QString toolHelpText(const CatalogueEntry &tool)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(toolDescription(tool));
    parser.addOptions(toolOptions(tool));
    return helpBelow(QStringLiteral("Usage: lexiweave-cli %1 [OPTIONS] [FILE...]").arg(tool.shortName), parser);
}

QString toolListText()
{
    QString text;
    for (const CatalogueEntry &entry : toolCatalogue())
        text.append(entry.shortName.toString().leftJustified(20)).append(entry.name).append(u'\n');
    return text;
}

CommandLineRequest parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const AnswerOption &option : answerOptions)
        parser.addOption(optionFor(option));
    parser.addOption(secondTextOption());
    parser.addOption(converterTimeout());
    parser.addOption(memoryBudgetOption());
    parser.addOptions(generalOptions().mid(0, 3) + commonOptions());
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    QStringList positional = parser.positionalArguments();
    CommandLineRequest request;
    if (!positional.isEmpty()) {
        request.tool = findToolByShortName(positional.first());
        if (!request.tool)
            return usageError(
                QStringLiteral("unknown tool '%1' (see 'lexiweave-cli --list')").arg(shownName(positional.first())));
        positional.removeFirst();
    }

    if (parser.isSet(helpOption)) {
        request.action = CommandLineRequest::Action::ShowHelp;
        return request;
    }
    if (parser.isSet(versionOption)) {
        request.action = CommandLineRequest::Action::ShowVersion;
        return request;
    }
    if (parser.isSet(listOption)) {
        request.action = CommandLineRequest::Action::ShowList;
        return request;
    }
    if (parser.isSet(completionOption)) {
        request.shell = parser.value(completionOption);
        if (request.shell != u"bash" && request.shell != u"zsh" && request.shell != u"fish")
            return usageError(QStringLiteral("--completion takes bash, zsh or fish, not '%1'").arg(request.shell));
        request.action = CommandLineRequest::Action::ShowCompletion;
        return request;
    }
    if (!request.tool)
        return usageError(QStringLiteral("no tool named"));

    const CatalogueEntry &tool = *request.tool;
    const QStringList asked = tool.promptOptionNames();
    for (const AnswerOption &option : answerOptions) {
        const QString name = option.name.toString();
        if (parser.isSet(name) && !asked.contains(name))
            return usageError(QStringLiteral("%1 takes no --%2").arg(tool.shortName, name));
    }
    if (parser.isSet(secondOption) && !tool.asksForSecondText)
        return usageError(QStringLiteral("%1 takes no --%2").arg(tool.shortName, secondOption));
    if (parser.isSet(converterTimeoutOption)) {
        if (!runsTheConverter(tool))
            return usageError(QStringLiteral("%1 takes no --%2").arg(tool.shortName, converterTimeoutOption));
        bool isNumber = false;
        const uint seconds = parser.value(converterTimeoutOption).toUInt(&isNumber);
        if (!isNumber || seconds == 0)
            return usageError(QStringLiteral("--%1 takes a whole number of seconds above 0, not '%2'")
                                  .arg(converterTimeoutOption, shownName(parser.value(converterTimeoutOption))));
        request.converterTimeLimit = std::chrono::seconds(seconds);
    }

    if (parser.isSet(memoryOption)) {
        if (!spillsBeyondMemory(tool))
            return usageError(QStringLiteral("%1 takes no --%2").arg(tool.shortName, memoryOption));
        request.memoryBudget = memorySizeNamed(parser.value(memoryOption));
        if (!request.memoryBudget)
            return usageError(QStringLiteral("--%1 takes a size above 0 such as 512K, 100M or 2G, not '%2'")
                                  .arg(memoryOption, shownName(parser.value(memoryOption))));
    }

    request.exact = parser.isSet(exactOption);
    if (request.converterTimeLimit && !request.exact)
        return usageError(QStringLiteral("--%1 needs --exact: only then is the converter program run")
                              .arg(converterTimeoutOption));
    if (!request.exact) {
        if (const QString problem = problemWithAnswers(tool, parser); !problem.isEmpty())
            return usageError(problem);
    }
    // An option left out answers as Cancel does: with the empty text.
    for (const QString &name : asked) {
        QString answer = answerText(parser.value(name));
        if (name == u"to" && parser.isSet(name)) {
            answer = answer.toUpper();
            if (answer != u"UPPER" && answer != u"LOWER")
                return usageError(QStringLiteral("--to takes upper or lower, not '%1'").arg(parser.value(name)));
        }
        request.answers.insert(name, answer);
    }
    if (parser.isSet(secondOption))
        request.secondTextFile = parser.value(secondOption);

    if (parser.isSet(lineBreaksOption)) {
        const QString style = parser.value(lineBreaksOption).toLower();
        if (style == u"lf")
            request.lineBreaks = LineBreakStyle::Lf;
        else if (style == u"crlf")
            request.lineBreaks = LineBreakStyle::CrLf;
        else
            return usageError(QStringLiteral("--line-breaks takes lf or crlf, not '%1'").arg(parser.value(lineBreaksOption)));
    }
    if (parser.isSet(encodingOption) && !encodingNamed(parser.value(encodingOption), request.encoding))
        return usageError(QStringLiteral("--encoding takes auto, utf-8, utf-16le, utf-16be or windows-1252, not '%1'")
                              .arg(parser.value(encodingOption)));

    request.outputFile = parser.value(outputOption);
    if (parser.isSet(outputOption) && request.outputFile.isEmpty())
        return usageError(QStringLiteral("-o takes a FILE name ('-' is standard output)"));
    request.inPlace = parser.isSet(inPlaceOption);
    request.inputFiles = positional.isEmpty() ? QStringList{QStringLiteral("-")} : positional;
    if (request.inPlace) {
        if (parser.isSet(outputOption))
            return usageError(QStringLiteral("-i replaces each FILE: it takes no -o"));
        if (positional.isEmpty() || positional.contains(QStringLiteral("-")))
            return usageError(QStringLiteral("-i needs FILEs to replace; standard input cannot be replaced"));
    }
    request.partial = parser.isSet(partialOption);
    request.debug = parser.isSet(debugOption);
    request.quiet = parser.isSet(quietOption);
    request.action = CommandLineRequest::Action::RunTool;
    return request;
}

} // namespace lexiweave
