#include "tools/line_rules.h"

#include "common/simd/kernels.h"
#include "common/text_room.h"

namespace lexiweave {

qsizetype nextCrlf(QStringView text, qsizetype from)
{
    // Looking for the CR alone is a vector search; the LF is checked after.
    for (qsizetype at = text.indexOf(u'\r', from); at >= 0; at = text.indexOf(u'\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == u'\n')
            return at;
    }
    return -1;
}

qsizetype lineCount(QStringView text)
{
    return simd::kernels().crLfPairs(text.utf16(), text.utf16() + text.size()) + 1;
}

InputText readInputText(ToolRun &run, int line, std::optional<qsizetype> resultsExtraPerLine)
{
    InputText input;
    run.procedure.step(line, [&] {
        input.text = run.host.inputText();
        input.read = true;
        if (!resultsExtraPerLine)
            return;
        const qsizetype extra = *resultsExtraPerLine == 0 ? 0 : lineCount(input.text) * *resultsExtraPerLine;
        reserveRoom(run.results, input.text.size() + extra + crlf.size());
    });
    return input;
}

QString askOneLine(ToolRun &run, int line, const Question &question)
{
    QString answer;
    run.procedure.step(line, [&] { answer = run.host.answer(question); });
    return answer;
}

void appendPiece(ToolRun &run, std::initializer_list<QStringView> parts, AppendLines lines)
{
    Procedure &procedure = run.procedure;
    QString &results = run.results;
    // Appended, not assigned, so that room made beforehand is kept.
    const auto appendParts = [&] {
        for (QStringView part : parts)
            results.append(part);
    };
    if (procedure.test(lines.test, [&] { return results.isEmpty() && !run.soFar.hasResults; })) {
        procedure.step(lines.firstWrite, appendParts);
    } else {
        procedure.step(lines.laterWrite, [&] {
            results.append(crlf);
            appendParts();
        });
    }
}

} // namespace lexiweave
