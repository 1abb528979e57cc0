#include "cli/command_line.h"

#include "tools/accent_tool.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

struct AnswerOption
{
    QStringView name;
    QStringView valueName;
    QStringView description;
};

// Every option that answers a tool's prompt; the catalogue says which tool
// asks which. Values are handed to the tool exactly as typed.
constexpr AnswerOption answerOptions[] = {
    {u"prefix", u"TEXT", u"Text added before each line."},
    {u"suffix", u"TEXT", u"Text added after each line."},
    {u"after", u"TEXT", u"Add a line break after each occurrence of this text."},
    {u"every", u"N", u"Add a line break after every N characters."},
    {u"delimiter", u"TEXT", u"The text that separates the columns."},
    {u"column", u"N", u"The position of the column to extract."},
    {u"to", u"upper|lower", u"The letter case to convert to."},
    {u"containing", u"TEXT", u"Remove every line that contains this text."},
};

const QString secondOption = QStringLiteral("second");
const QString outputOption = QStringLiteral("output");
const QString lineBreaksOption = QStringLiteral("line-breaks");
const QString listOption = QStringLiteral("list");
const QString helpOption = QStringLiteral("help");
const QString versionOption = QStringLiteral("version");
const QString converterTimeoutOption = QStringLiteral("converter-timeout");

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
                              QStringLiteral("End the accent converter and fail when it runs longer than SECONDS "
                                             "(by default it may take as long as it needs)."),
                              QStringLiteral("SECONDS"));
}

bool runsTheConverter(const CatalogueEntry &tool)
{
    return tool.run == removeLetterAccents;
}

// The options every tool takes.
QList<QCommandLineOption> commonOptions()
{
    return {
        QCommandLineOption({QStringLiteral("o"), outputOption},
                           QStringLiteral("Write the result to FILE instead of standard output."),
                           QStringLiteral("FILE")),
        QCommandLineOption(lineBreaksOption,
                           QStringLiteral("Line breaks of the result; by default those of the input's first line "
                                          "break (LF when it has none)."),
                           QStringLiteral("lf|crlf")),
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

// A parser for one tool's help: its own options and the common ones.
void addToolOptions(QCommandLineParser &parser, const CatalogueEntry &tool)
{
    for (const QString &name : tool.promptOptionNames())
        parser.addOption(optionFor(*findAnswerOption(name)));
    if (tool.asksForSecondText)
        parser.addOption(secondTextOption());
    if (runsTheConverter(tool))
        parser.addOption(converterTimeout());
    parser.addOptions(commonOptions());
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

} // namespace

QString usageLine()
{
    return QStringLiteral("Usage: lexiweave-cli TOOL [OPTIONS] [FILE]");
}

QString generalHelpText()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reshapes text with one of Lexiweave's tools. FILE absent or '-' reads standard input;\n"
                       "the result goes to standard output. 'lexiweave-cli TOOL --help' shows a tool's options."));
    parser.addOption(QCommandLineOption(listOption, QStringLiteral("List the tools.")));
    parser.addOption(QCommandLineOption(versionOption, QStringLiteral("Show the version.")));
    parser.addOptions(commonOptions());
    return helpBelow(usageLine(), parser) + u'\n' + toolListText();
}

QString toolHelpText(const CatalogueEntry &tool)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(tool.name.toString());
    addToolOptions(parser, tool);
    return helpBelow(QStringLiteral("Usage: lexiweave-cli %1 [OPTIONS] [FILE]").arg(tool.shortName), parser);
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
    parser.addOption(QCommandLineOption(listOption, QString()));
    parser.addOption(QCommandLineOption(versionOption, QString()));
    parser.addOptions(commonOptions());
    if (!parser.parse(arguments))
        return usageError(parser.errorText());

    const QStringList positional = parser.positionalArguments();
    CommandLineRequest request;
    if (!positional.isEmpty()) {
        request.tool = findToolByShortName(positional.first());
        if (!request.tool)
            return usageError(QStringLiteral("unknown tool '%1' (see 'lexiweave-cli --list')").arg(positional.first()));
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
    if (!request.tool)
        return usageError(QStringLiteral("no tool named"));
    if (positional.size() > 2)
        return usageError(QStringLiteral("more than one FILE: '%1'").arg(positional[2]));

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
                                  .arg(converterTimeoutOption, parser.value(converterTimeoutOption)));
        request.converterTimeLimit = std::chrono::seconds(seconds);
    }

    // An option left out answers as Cancel does: with the empty text.
    for (const QString &name : asked) {
        QString answer = parser.value(name);
        if (name == u"to" && parser.isSet(name)) {
            answer = answer.toUpper();
            if (answer != u"UPPER" && answer != u"LOWER")
                return usageError(QStringLiteral("--to takes upper or lower, not '%1'").arg(parser.value(name)));
        }
        request.answers.append(answer);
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
    request.outputFile = parser.value(outputOption);
    request.inputFile = positional.size() > 1 ? positional[1] : QStringLiteral("-");
    request.action = CommandLineRequest::Action::RunTool;
    return request;
}
