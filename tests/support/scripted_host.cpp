#include "support/scripted_host.h"

#include "common/globals.h"
#include "tools/run_command.h"

#include <QRegularExpression>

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

void ScriptedHost::showMultilineDialog()
{
    strMultilineText = dialogAnswer;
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

int reportedLine(const QString &reportText)
{
    static const QRegularExpression atLine(QStringLiteral(" at line (\\d+)\r\r"));
    const QRegularExpressionMatch match = atLine.match(reportText);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QList<int> linesOfReports(const ScriptedHost &host)
{
    QList<int> lines;
    for (const QString &report : host.reports)
        lines.append(reportedLine(report));
    return lines;
}
