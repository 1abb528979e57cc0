#include "tools/line_rules.h"

#include "common/text_room.h"

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    // An LF whose unit before is a CR ends a line: eight at a time, in
    // per-lane counters summed before they can overflow.
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *at = begin + qMin<qsizetype>(1, text.size()); // the first unit has nothing before it
    qsizetype pairs = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i ones = _mm_set1_epi16(1);
    while (end - at >= 8) {
        __m128i counts = _mm_setzero_si128();
        for (int chunks = 0; chunks < 0x7FFF && end - at >= 8; ++chunks, at += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at - 1));
            counts = _mm_sub_epi16(counts, _mm_and_si128(_mm_cmpeq_epi16(chunk, lf), _mm_cmpeq_epi16(before, cr)));
        }
        const __m128i pairSums = _mm_madd_epi16(counts, ones); // four sums of two lanes
        alignas(16) std::int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(sums), pairSums);
        pairs += qsizetype(sums[0]) + sums[1] + sums[2] + sums[3];
    }
#endif
    for (; at < end; ++at)
        pairs += *at == u'\n' && at[-1] == u'\r';
    return pairs + 1;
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
