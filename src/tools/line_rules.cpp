#include "tools/line_rules.h"

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(crlf); at >= 0; at = text.indexOf(crlf, start)) {
        lines.append(text.sliced(start, at - start));
        start = at + crlf.size();
    }
    lines.append(text.sliced(start));
    return lines;
}

void readInputLines(ToolRun &run, int line, InputLines &input)
{
    run.procedure.step(line, [&] {
        input.text = run.host.inputText();
        input.lines = splitLines(input.text);
    });
}

QString askOneLine(ToolRun &run, int line, const QString &text, const QString &title)
{
    QString answer;
    run.procedure.step(line, [&] { answer = run.host.prompt(text, title); });
    return answer;
}

void appendPiece(Procedure &procedure, QString &results, QStringView piece, AppendLines lines)
{
    if (procedure.test(lines.test, [&] { return results.isEmpty(); })) {
        procedure.step(lines.firstWrite, [&] { results = piece.toString(); });
    } else {
        procedure.step(lines.laterWrite, [&] {
            results += crlf;
            results += piece;
        });
    }
}
