#include "tools/line_break_tools.h"

#include "common/failure.h"
#include "common/simd/kernels.h"
#include "tools/line_rules.h"
#include "tools/tool_options.h"
#include "tools/number_conversion.h"
#include "common/text_room.h"
#include "tools/text_search.h"

namespace lexiweave {

// Room for the text cut into pieces of at least `shortestPiece` code units,
// each break a CR LF; the pieces hold the whole text, unless its end waits
// for the next piece of a longer one.
static void reserveForPieces(ToolRun &run, qsizetype textSize, qsizetype shortestPiece)
{
    reserveWrittenRoom(run.results, textSize + (textSize / qMax(shortestPiece, qsizetype(1)) + 1) * crlf.size(),
                       run.soFar.inputEndsInsideALine() ? 0 : textSize);
}

void removeLineBreaks(ToolRun &run)
{
    run.procedure.step(138, [&] {
        const QString input = run.host.inputText();
        if (nextCrlf(input, 0) < 0) {
            run.results = input; // shared, not copied
            return;
        }
        // The lines joined: a pair that only forms once another is gone
        // stays, so every CR LF of the text goes and nothing else.
        reserveWrittenRoom(run.results, input.size(), input.size() - (lineCount(input) - 1) * crlf.size());
        run.results.resize(input.size());
        auto *const out = reinterpret_cast<char16_t *>(run.results.data());
        const char16_t *const units = QStringView(input).utf16();
        run.results.truncate(simd::kernels().withoutCrLfPairs(units, units + input.size(), out) - out);
    });
}

void addLineBreaksAfterText(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    QString input;
    QString searchText;
    procedure.step(146, [&] {
        input = run.host.inputText();
        searchText = run.host.answer(
            {afterOption.name,
             QStringLiteral("Add line break after each occurrence of this text (Can be a letter, punctuation, word):"),
             QStringLiteral("Add Line Breaks")});
        reserveForPieces(run, input.size(), searchText.size());
    });
    // Each piece ends with the occurrence that closes it; what follows the
    // last occurrence is the last piece, empty when the text ends with one.
    const TextSearch search(searchText);
    TextSearch::InText occurrences(search, input);
    qsizetype pieceStart = 0;
    for (;;) {
        const qsizetype found = occurrences.indexFrom(pieceStart);
        const qsizetype pieceEnd = found < 0 ? input.size() : found + search.patternSize();
        appendPiece(run, QStringView(input).sliced(pieceStart, pieceEnd - pieceStart),
                    {150, 152, 154});
        if (found < 0)
            break;
        pieceStart = pieceEnd;
    }
}

static bool crlfAt(QStringView text, qsizetype at)
{
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
}

// The end of the piece that starts at `start`: after `count` characters of
// its line, counting afresh after every CR LF already in the text. A cut
// never falls where a line ends anyway (before its CR LF or at the end of
// the text), between CR and LF, or inside a surrogate pair.
static qsizetype pieceEnd(QStringView text, qsizetype start, qint32 count, const simd::Kernels &kernels)
{
    const char16_t *const units = text.utf16();
    qint32 counted = 0;
    qsizetype at = start;
    while (at < text.size()) {
        // Units that are neither CR nor half of a pair count one each: passed
        // many at a time up to where the piece could end.
        const qsizetype plainEnd = qMin(text.size(), at + (count - counted));
        const qsizetype plainStart = at;
        at = kernels.firstCrOrSurrogate(units + at, units + plainEnd) - units;
        counted += qint32(at - plainStart);
        if (counted == count) {
            if (at < text.size() && !crlfAt(text, at))
                return at;
            counted = 0;
            continue;
        }
        if (at == text.size())
            break;
        if (crlfAt(text, at)) {
            at += crlf.size();
            counted = 0;
            continue;
        }
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        at += pair ? 2 : 1;
        if (++counted == count) {
            if (at < text.size() && !crlfAt(text, at))
                return at;
            counted = 0;
        }
    }
    return at;
}

void addLineBreaksEveryCount(ToolRun &run)
{
    Procedure &procedure = run.procedure;
    QString input;
    qint32 count = 0;
    const bool haveCount = procedure.step(160, [&] {
        input = run.host.inputText();
        count = convertToWholeNumber(
            run.host.answer({everyOption.name, QStringLiteral("Add line break after every text characters (Postive number):"),
                             QStringLiteral("Add Line Breaks")}));
        if (count < 1)
            throw Failure(QStringLiteral("Invalid procedure call: the number of characters must be 1 or more, not %1")
                              .arg(count));
        reserveForPieces(run, input.size(), count);
    });
    if (!haveCount)
        return;
    const simd::Kernels &kernels = simd::kernels();
    // An empty text (a front end's piece of one empty line) is one empty piece.
    for (qsizetype start = 0;;) {
        const qsizetype end = pieceEnd(input, start, count, kernels);
        // The last piece of a line cut into pieces may grow with the next
        // one: the count starts afresh from its start there.
        if (end == input.size() && run.soFar.inputEndsInsideALine()) {
            run.soFar.unitsLeft = end - start;
            break;
        }
        appendPiece(run, QStringView(input).sliced(start, end - start), {164, 166, 168});
        start = end;
        if (start == input.size())
            break;
    }
}

} // namespace lexiweave
