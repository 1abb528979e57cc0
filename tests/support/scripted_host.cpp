/*
 * Plays the window's part in a tool run: questions are answered from prepared fields, and what the
 * tool shows is recorded in others. A test fills the fields itself or through runTool, press runs
 * the command against this host, and the test then reads the records. Lists of records grow over
 * several presses of one host, while outcome holds the last press alone.
 */
#include "support/scripted_host.h"

#include "tools/tool_catalogue.h"

#include <QCoreApplication>
#include <QProcess>

#include <new>

namespace lexiweave {

QString ScriptedHost::inputText() const
{
    if (inputFails)
        throw std::bad_alloc();
    return input;
}

void ScriptedHost::setResultsText(const QString &text)
{
    results = text;
    ++resultsWrites;
}

QString ScriptedHost::answer(const Question &question)
{
    // Recorded before an answer is taken, so a cancelled question shows up too. Each answer is
    // used up once given, and a null string stands for the Cancel.
    prompts.append({question.key.toString(), question.text, question.title});
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

QString ScriptedHost::secondText(const QString &title)
{
    dialogTitles.append(title);
    return dialogAnswer;
}

void ScriptedHost::press(RunCommand &command)
{
    // A new TextSoFar for each press, so nothing carries over from the text of an earlier one.
    TextSoFar whole;
    press(command, whole);
}

void ScriptedHost::press(RunCommand &command, TextSoFar &soFar)
{
    outcome = command.run(*this, toolNamed(toolName), soFar);
    if (!outcome.message.isEmpty())
        messages.append(outcome.message);
}

const CatalogueEntry *toolNamed(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (const CatalogueEntry &entry : toolCatalogue()) {
        if (entry.name == name)
            return &entry;
    }
    // qFatal ends the program, so nullptr comes back for the empty name alone.
    qFatal("no tool is named \"%s\"", qPrintable(name));
}

ScriptedHost runTool(const QString &toolName, const QString &input, const QStringList &answers,
                     const QString &dialogAnswer, const QString &folder)
{
    ScriptedHost host;
    host.toolName = toolName;
    host.input = input;
    host.answers = answers;
    host.dialogAnswer = dialogAnswer;
    host.folder = folder;
    RunCommand command;
    host.press(command);
    return host;
}

QList<int> linesOfReports(const ScriptedHost &host)
{
    QList<int> lines;
    for (const ErrorReport &report : host.reports)
        lines.append(report.line);
    return lines;
}

void ScriptedHost::waitForConverter(QProcess &converter)
{
    // As the window: its events run while the converter does.
    QCoreApplication::processEvents();
    // The wait gives up after 100 ms, so this can return with the converter still running.
    converter.waitForFinished(100);
}

} // namespace lexiweave
