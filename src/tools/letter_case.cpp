#include "tools/letter_case.h"

#include "common/failure.h"
#include "common/text_room.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace lexiweave {

namespace {

using CaseMapping = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *, UErrorCode *);

// Pieces stay well inside ICU's 32-bit lengths and the cache.
constexpr qsizetype pieceSize = 1 << 16;
constexpr qsizetype maxPieceSize = 16 * pieceSize;
// No character grows to more than three code units in either case.
constexpr qsizetype maxGrowth = 3;

constexpr char32_t capitalSigma = 0x03A3;

char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    return c.unicode();
}

char32_t codePointBefore(QStringView text, qsizetype at)
{
    const QChar c = text[at - 1];
    if (c.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], c);
    return c.unicode();
}

bool isCased(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_CASED);
}

bool isCaseIgnorable(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_CASE_IGNORABLE);
}

// Without a language, the only mapping that depends on its neighbours is the
// final sigma, which looks past case-ignorable characters for a cased one on
// either side. A cut before a character that is neither stops both looks
// where the whole text would stop them; so does a cut between two cased,
// not ignorable characters other than the capital sigma.
bool isSafeCut(QStringView text, qsizetype at)
{
    const char32_t after = codePointAt(text, at);
    if (!isCased(after) && !isCaseIgnorable(after))
        return true;
    const char32_t before = codePointBefore(text, at);
    return after != capitalSigma && before != capitalSigma && isCased(after) && !isCaseIgnorable(after)
        && isCased(before) && !isCaseIgnorable(before);
}

// Where the piece that starts at `start` ends: at the first safe cut from
// pieceSize units on, or at the end of the text. A run of sigmas and
// case-ignorable characters longer than maxPieceSize is cut anyway, between
// whole characters.
qsizetype pieceEnd(QStringView text, qsizetype start)
{
    qsizetype at = start + pieceSize;
    if (at >= text.size())
        return text.size();
    if (text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
        ++at;
    while (at < text.size() && at - start < maxPieceSize && !isSafeCut(text, at))
        at += QChar::requiresSurrogates(codePointAt(text, at)) ? 2 : 1;
    return at;
}

// Each piece is mapped into a scratch buffer and appended. The room made
// first takes a text that grows by a quarter (German with many ß) without
// a copy; a mapped text is as a rule as long as the text.
QString mapCase(QStringView text, CaseMapping mapping)
{
    QString result;
    reserveWrittenRoom(result, text.size() + text.size() / 4, text.size());
    std::vector<UChar> mapped;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = pieceEnd(text, start);
        const auto length = int32_t(end - start);
        mapped.resize(size_t(length) * maxGrowth);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t produced = mapping(mapped.data(), int32_t(mapped.size()),
                                         reinterpret_cast<const UChar *>(text.utf16() + start), length, "", &status);
        if (U_FAILURE(status))
            throw Failure(QStringLiteral("Letter case mapping failed: %1").arg(QLatin1StringView(u_errorName(status))));
        result.append(QStringView(mapped.data(), produced));
        start = end;
    }
    return result;
}

} // namespace

QString upperCase(QStringView text)
{
    return mapCase(text, u_strToUpper);
}

QString lowerCase(QStringView text)
{
    return mapCase(text, u_strToLower);
}

} // namespace lexiweave
