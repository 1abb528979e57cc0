#include "tools/line_rules.h"

#include "common/text_room.h"

#include <algorithm>

qsizetype nextCrlf(QStringView text, qsizetype from)
{
    // Looking for the CR alone is a vector search; the LF is checked after.
    for (qsizetype at = text.indexOf(u'\r', from); at >= 0; at = text.indexOf(u'\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == u'\n')
            return at;
    }
    return -1;
}

qsizetype lineCountBound(QStringView text)
{
    // Every CR LF has its LF; counting single units vectorises.
    return std::count(text.utf16(), text.utf16() + text.size(), u'\n') + 1;
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    lines.reserve(lineCountBound(text));
    qsizetype start = 0;
    for (qsizetype at = nextCrlf(text, 0); at >= 0; at = nextCrlf(text, start)) {
        lines.append(text.sliced(start, at - start));
        start = at + crlf.size();
    }
    lines.append(text.sliced(start));
    return lines;
}

void readInputLines(ToolRun &run, int line, InputLines &input, std::optional<qsizetype> resultsExtraPerLine)
{
    run.procedure.step(line, [&] {
        input.text = run.host.inputText();
        input.lines = splitLines(input.text);
        if (resultsExtraPerLine)
            reserveText(run.results, input.text.size() + input.lines.size() * *resultsExtraPerLine + crlf.size());
    });
}

QString askOneLine(ToolRun &run, int line, const QString &text, const QString &title)
{
    QString answer;
    run.procedure.step(line, [&] { answer = run.host.prompt(text, title); });
    return answer;
}

void appendPiece(Procedure &procedure, QString &results, std::initializer_list<QStringView> parts,
                 AppendLines lines)
{
    // Appended, not assigned, so that room made beforehand is kept.
    const auto appendParts = [&] {
        for (QStringView part : parts)
            results.append(part);
    };
    if (procedure.test(lines.test, [&] { return results.isEmpty(); })) {
        procedure.step(lines.firstWrite, appendParts);
    } else {
        procedure.step(lines.laterWrite, [&] {
            results.append(crlf);
            appendParts();
        });
    }
}
