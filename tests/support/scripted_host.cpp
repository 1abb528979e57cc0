#include "support/scripted_host.h"

#include "tools/run_command.h"

#include <QCoreApplication>
#include <QProcess>

#include <new>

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

QString ScriptedHost::prompt(const QString &text, const QString &title)
{
    prompts.append({text, title});
    return answers.isEmpty() ? QString() : answers.takeFirst();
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
    command.run(host);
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
    converter.waitForFinished(100);
}
