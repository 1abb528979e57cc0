#include "common/utf8_text.h"

#include "common/text_room.h"

#include <bit>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the character of two to four bytes at `at`; false for anything
// but a well-formed one.
inline bool decodeSequence(const uchar *&at, const uchar *end, char16_t *&out)
{
    const uchar lead = *at;
    const qsizetype left = end - at;
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isContinuation(at[1]))
            return false;
        *out++ = char16_t((lead & 0x1F) << 6 | (at[1] & 0x3F));
        at += 2;
        return true;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(at[1]) || !isContinuation(at[2]))
            return false;
        const auto code = char16_t((lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
        if (code < 0x800 || QChar::isSurrogate(code))
            return false;
        *out++ = code;
        at += 3;
        return true;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(at[1]) || !isContinuation(at[2]) || !isContinuation(at[3]))
            return false;
        const char32_t code = char32_t(lead & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12
            | char32_t(at[2] & 0x3F) << 6 | char32_t(at[3] & 0x3F);
        if (code < 0x10000 || code > 0x10FFFF)
            return false;
        *out++ = QChar::highSurrogate(code);
        *out++ = QChar::lowSurrogate(code);
        at += 4;
        return true;
    }
    return false;
}

#ifdef __SSE2__
// Widens the plain ASCII bytes at `at` sixteen at a time and stops before the
// first byte that needs more: a byte of a longer character, or a line break
// where those change. The room after `out` holds at least sixteen units
// whenever sixteen bytes are left (see decodeUtf8), so every chunk is stored
// whole; units past the stop are overwritten next.
template <ReadBreaks breaks>
inline void widenAscii(const uchar *&at, const uchar *end, char16_t *&out)
{
    const __m128i zero = _mm_setzero_si128();
    while (end - at >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i special = chunk;
        if constexpr (breaks == ReadBreaks::CrLf) {
            special = _mm_or_si128(special, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')));
            special = _mm_or_si128(special, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(chunk, zero));
        const auto mask = unsigned(_mm_movemask_epi8(special));
        const int plain = mask == 0 ? 16 : std::countr_zero(mask);
        at += plain;
        out += plain;
        if (plain < 16)
            return;
    }
}
#endif

template <ReadBreaks breaks>
bool isSpecialByte(uchar byte)
{
    return byte >= 0x80 || (breaks == ReadBreaks::CrLf && (byte == '\r' || byte == '\n'));
}

template <ReadBreaks breaks>
bool decodeInto(const uchar *at, const uchar *const end, char16_t *&out)
{
    while (at < end) {
#ifdef __SSE2__
        widenAscii<breaks>(at, end, out);
        if (at == end)
            break;
#endif
        // Bytes that need more come in runs (the letters of a Greek word, a
        // break before an empty line): taken here while they last.
        do {
            const uchar byte = *at;
            if (byte >= 0x80) {
                if (!decodeSequence(at, end, out))
                    return false;
            } else if (breaks == ReadBreaks::CrLf && (byte == '\r' || byte == '\n')) {
                *out++ = u'\r';
                *out++ = u'\n';
                at += byte == '\r' && end - at > 1 && at[1] == '\n' ? 2 : 1;
            } else {
                *out++ = byte;
                ++at;
            }
        } while (at < end && isSpecialByte<breaks>(*at));
    }
    return true;
}

// A piece of output with room to spare at its end: a chunk of sixteen ASCII
// bytes or one character of up to four bytes always fits once `out` is below
// `full`, and once more after the chunk loop stops early.
constexpr qsizetype pieceBytes = 256 * 1024;
constexpr qsizetype pieceSpare = 32;

#ifdef __SSE2__
// Narrows plain ASCII units sixteen at a time and stops before the first unit
// that needs more: one above 0x7F, or a CR where CR LF changes.
template <WrittenBreaks breaks>
inline void narrowAscii(const char16_t *&at, const char16_t *end, char *&out, const char *full)
{
    const __m128i notAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (end - at >= 16 && out < full) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 8));
        __m128i plainLow = _mm_cmpeq_epi16(_mm_and_si128(low, notAscii), zero);
        __m128i plainHigh = _mm_cmpeq_epi16(_mm_and_si128(high, notAscii), zero);
        if constexpr (breaks == WrittenBreaks::Lf) {
            const __m128i cr = _mm_set1_epi16('\r');
            plainLow = _mm_andnot_si128(_mm_cmpeq_epi16(low, cr), plainLow);
            plainHigh = _mm_andnot_si128(_mm_cmpeq_epi16(high, cr), plainHigh);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(low, high));
        const auto special = ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(plainLow, plainHigh))) & 0xFFFFu;
        const int plain = special == 0 ? 16 : std::countr_zero(special);
        at += plain;
        out += plain;
        if (plain < 16)
            return;
    }
}
#endif

// Encodes the unit at `at` (with its partner, for a surrogate pair).
template <WrittenBreaks breaks>
inline void encodeCharacter(const char16_t *&at, const char16_t *end, char *&out)
{
    const char16_t unit = *at++;
    if (unit < 0x80) {
        // The LF that follows is written instead.
        if (breaks == WrittenBreaks::Lf && unit == u'\r' && at < end && *at == u'\n')
            return;
        *out++ = char(unit);
    } else if (unit < 0x800) {
        *out++ = char(0xC0 | unit >> 6);
        *out++ = char(0x80 | (unit & 0x3F));
    } else if (!QChar::isSurrogate(unit)) {
        *out++ = char(0xE0 | unit >> 12);
        *out++ = char(0x80 | (unit >> 6 & 0x3F));
        *out++ = char(0x80 | (unit & 0x3F));
    } else if (QChar::isHighSurrogate(unit) && at < end && QChar::isLowSurrogate(*at)) {
        const char32_t code = QChar::surrogateToUcs4(unit, *at++);
        *out++ = char(0xF0 | code >> 18);
        *out++ = char(0x80 | (code >> 12 & 0x3F));
        *out++ = char(0x80 | (code >> 6 & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = '?';
    }
}

template <WrittenBreaks breaks>
bool isSpecialUnit(char16_t unit)
{
    return unit >= 0x80 || (breaks == WrittenBreaks::Lf && unit == u'\r');
}

template <WrittenBreaks breaks>
bool encodePieces(const char16_t *at, const char16_t *const end, const std::function<bool(QByteArrayView)> &write)
{
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceBytes + pieceSpare);
    const char *const full = piece.get() + pieceBytes;
    char *out = piece.get();
    while (at < end) {
#ifdef __SSE2__
        narrowAscii<breaks>(at, end, out, full);
        if (at == end)
            break;
#endif
        // Units that need more come in runs: taken here while they last.
        do
            encodeCharacter<breaks>(at, end, out);
        while (at < end && out < full && isSpecialUnit<breaks>(*at));
        if (out >= full) {
            if (!write(QByteArrayView(piece.get(), out - piece.get())))
                return false;
            out = piece.get();
        }
    }
    return out == piece.get() || write(QByteArrayView(piece.get(), out - piece.get()));
}

} // namespace

bool decodeUtf8(QByteArrayView bytes, ReadBreaks breaks, QString &text)
{
    // A character takes no more units than bytes (four bytes make two units);
    // only a lone LF or CR may grow, into two. Pages never written cost no
    // memory, so the bound costs nothing either.
    const qsizetype room = bytes.size() * (breaks == ReadBreaks::CrLf ? 2 : 1);
    QString decoded;
    reserveText(decoded, room);
    decoded.resize(room);
    auto *const first = reinterpret_cast<char16_t *>(decoded.data());
    char16_t *out = first;
    const auto *at = reinterpret_cast<const uchar *>(bytes.data());
    const bool wellFormed = breaks == ReadBreaks::CrLf ? decodeInto<ReadBreaks::CrLf>(at, at + bytes.size(), out)
                                                       : decodeInto<ReadBreaks::AsStored>(at, at + bytes.size(), out);
    if (!wellFormed)
        return false;
    decoded.resize(out - first); // in place: shrinking never copies
    text = std::move(decoded);
    return true;
}

bool writeUtf8Pieces(QStringView text, WrittenBreaks breaks, const std::function<bool(QByteArrayView)> &write)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    return breaks == WrittenBreaks::Lf ? encodePieces<WrittenBreaks::Lf>(begin, end, write)
                                       : encodePieces<WrittenBreaks::AsStored>(begin, end, write);
}
