#include "common/utf8_decoding.h"

#include "common/side_thread.h"
#include "common/text_room.h"
#include "common/utf8_blocks.h"

#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the character of three or four bytes at `at`; false for anything
// but a well-formed one, or where `out` has no room for its units.
bool decodeLongSequence(const uchar *&at, const uchar *end, char16_t *&out, const char16_t *outEnd)
{
    const uchar lead = *at;
    const qsizetype left = end - at;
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
        if (code < 0x10000 || code > 0x10FFFF || outEnd - out < 2)
            return false;
        *out++ = QChar::highSurrogate(code);
        *out++ = QChar::lowSurrogate(code);
        at += 4;
        return true;
    }
    return false;
}

template <ReadBreaks breaks>
bool isSpecialByte(uchar byte)
{
    return byte >= 0x80 || (breaks == ReadBreaks::CrLf && (byte == '\r' || byte == '\n'));
}

// Bytes on their way to units: `out` never passes `outEnd`, the end of the
// units this decoding owns.
struct Decoding
{
    const uchar *at;
    const uchar *end;
    char16_t *out;
    char16_t *outEnd;
};

#ifdef __SSE2__
// Widens the plain ASCII bytes sixteen at a time, takes the line breaks
// where those change, and stops before the first byte of a longer character
// (or a break without room). Each chunk is stored whole while sixteen units
// fit; units past the stop are overwritten next.
// By value, as the blocks take their pointers (utf8_blocks.h).
template <ReadBreaks breaks>
inline Decoding widenAscii(Decoding d)
{
    const __m128i zero = _mm_setzero_si128();
    while (d.end - d.at >= 16 && d.outEnd - d.out >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d.at));
        __m128i special = chunk;
        if constexpr (breaks == ReadBreaks::CrLf) {
            special = _mm_or_si128(special, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')));
            special = _mm_or_si128(special, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d.out), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d.out + 8), _mm_unpackhi_epi8(chunk, zero));
        const auto mask = unsigned(_mm_movemask_epi8(special));
        const int plain = mask == 0 ? 16 : std::countr_zero(mask);
        d.at += plain;
        d.out += plain;
        // A break ends most lines: taken here, so the chunks go on after it.
        if (plain < 16 && !(breaks == ReadBreaks::CrLf && takeLineBreak(d.at, d.end, d.out, d.outEnd)))
            break;
    }
    return d;
}
#endif

// Well-formed bytes fill exactly their units (unitCount); `outEnd` is still
// kept, as a file may change between its count and its decoding.
template <ReadBreaks breaks>
bool decodeInto(Decoding &d)
{
    while (d.at < d.end) {
#ifdef __SSE2__
        d = widenAscii<breaks>(d);
#endif
        std::tie(d.at, d.out) = decodeTwoByteBlocks(d.at, d.end, d.out, d.outEnd, breaks == ReadBreaks::CrLf);
        if (d.at == d.end)
            break;
        // Bytes that need more come in runs (the letters of a Greek word, a
        // break before an empty line): taken here while they last.
        do {
            const uchar byte = *d.at;
            if (d.out == d.outEnd)
                return false;
            if (byte >= 0xC2 && byte <= 0xDF && d.end - d.at >= 2 && isContinuation(d.at[1])) {
                // Two bytes, the most common longer form: kept out of the call.
                *d.out++ = char16_t((byte & 0x1F) << 6 | (d.at[1] & 0x3F));
                d.at += 2;
            } else if (byte >= 0x80) {
                if (!decodeLongSequence(d.at, d.end, d.out, d.outEnd))
                    return false;
            } else if (breaks == ReadBreaks::CrLf && (byte == '\r' || byte == '\n')) {
                if (!takeLineBreak(d.at, d.end, d.out, d.outEnd))
                    return false;
            } else {
                *d.out++ = byte;
                ++d.at;
            }
        } while (d.at < d.end && isSpecialByte<breaks>(*d.at));
    }
    return true;
}

// A lone LF or CR, which becomes two units where breaks become CR LF.
inline bool isLoneBreak(const uchar *at, const uchar *begin, const uchar *end)
{
    return (*at == '\n' && (at == begin || at[-1] != '\r')) || (*at == '\r' && (at + 1 == end || at[1] != '\n'));
}

// The units that well-formed bytes decode to: one for each character's first
// byte, one more for each character beyond U+FFFF and, where breaks become CR
// LF, one more for each lone LF or CR. It never exceeds two per byte.
template <ReadBreaks breaks>
qsizetype unitCount(const uchar *const begin, const uchar *const end)
{
    qsizetype units = 0;
    const uchar *at = begin;
    const auto countOne = [&] {
        units += !isContinuation(*at) + (*at >= 0xF0);
        if (breaks == ReadBreaks::CrLf)
            units += isLoneBreak(at, begin, end);
        ++at;
    };
    if (at < end)
        countOne(); // the chunks below look at the byte before each
#ifdef __SSE2__
    // Each chunk adds its matches to per-byte counters (a match is -1, so
    // subtracting it adds one), which are summed before they can overflow.
    const __m128i zero = _mm_setzero_si128();
    const __m128i belowFirstByte = _mm_set1_epi8(char(0xBF)); // as signed bytes: above it, no continuation
    const __m128i fourByteLead = _mm_set1_epi8(char(0xF0));
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    constexpr int chunksBeforeSum = 255 / 4; // at most four matches per byte and chunk
    // Each chunk looks at one byte after it too (a CR's partner).
    while (end - at > 16) {
        __m128i counts = zero;
        for (int chunks = 0; chunks < chunksBeforeSum && end - at > 16; ++chunks, at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            counts = _mm_sub_epi8(counts, _mm_cmpgt_epi8(chunk, belowFirstByte));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_max_epu8(chunk, fourByteLead), chunk));
            if constexpr (breaks == ReadBreaks::CrLf) {
                const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at - 1));
                const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
                counts = _mm_sub_epi8(counts, _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(chunk, lf)));
                counts = _mm_sub_epi8(counts, _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(chunk, cr)));
            }
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        units += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    while (at < end)
        countOne();
    return units;
}

// Bytes handed out in pieces that never part a character or a CR LF: in
// memory all at once, from a file a read at a time into a buffer of its own.
class Pieces
{
public:
    Pieces(const uchar *begin, const uchar *end) : m_next(begin), m_end(end) { }
    Pieces(const ReadAt &readAt, qint64 from, qint64 to)
        : m_readAt(&readAt), m_offset(from), m_to(to),
          m_buffer(new uchar[size_t(qMin<qint64>(readBytes, to - from) + maxCarried)])
    {
    }

    // The next piece; false after the last one or when a read failed.
    bool next(const uchar *&begin, const uchar *&end)
    {
        if (!m_readAt) {
            if (m_next == m_end)
                return false;
            begin = m_next;
            end = m_end;
            m_next = m_end;
            return true;
        }
        if (m_offset == m_to)
            return false;
        // The character kept from the last piece goes first.
        const qsizetype carried = m_end - m_next;
        if (carried > 0)
            std::memmove(m_buffer.get(), m_next, size_t(carried));
        const auto size = qsizetype(qMin<qint64>(readBytes, m_to - m_offset));
        if (!(*m_readAt)(m_offset, reinterpret_cast<char *>(m_buffer.get()) + carried, size)) {
            m_failed = true;
            return false;
        }
        m_offset += size;
        begin = m_buffer.get();
        m_end = begin + carried + size;
        m_next = m_offset == m_to ? m_end : pieceEnd(begin, m_end);
        end = m_next;
        return true;
    }

    bool failed() const { return m_failed; }

private:
    static constexpr qsizetype readBytes = 256 << 10; // stays in the core's cache
    static constexpr qsizetype maxCarried = 5;        // a CR and a character of four bytes

    // Where a piece read so far may end: before its last character, which
    // may go on in the next read, and before a CR its LF may follow.
    static const uchar *pieceEnd(const uchar *begin, const uchar *end)
    {
        const uchar *last = end - 1;
        while (last > begin && end - last < 4 && isContinuation(*last))
            --last;
        if (last > begin && last[-1] == '\r')
            --last;
        return last;
    }

    const ReadAt *m_readAt = nullptr;
    qint64 m_offset = 0;
    qint64 m_to = 0;
    std::unique_ptr<uchar[]> m_buffer;
    const uchar *m_next = nullptr; // from here to m_end: not handed out yet
    const uchar *m_end = nullptr;
    bool m_failed = false;
};

template <ReadBreaks breaks>
bool decodePieces(Pieces pieces, Decoding &d)
{
    while (pieces.next(d.at, d.end)) {
        if (!decodeInto<breaks>(d))
            return false;
    }
    return !pieces.failed();
}

template <ReadBreaks breaks>
std::optional<qsizetype> countUnits(Pieces pieces)
{
    qsizetype units = 0;
    const uchar *begin = nullptr;
    const uchar *end = nullptr;
    while (pieces.next(begin, end))
        units += unitCount<breaks>(begin, end);
    if (pieces.failed())
        return std::nullopt;
    return units;
}

// Below this many bytes a second thread costs more than it saves.
constexpr qsizetype parallelBytes = 1 << 20;

// How far past the middle a place to cut is looked for.
constexpr qsizetype cutSearched = 4096;

// Where the bytes may be cut in two, given those from their middle on:
// before an ASCII byte that is no line break, which always begins a
// character and never parts a CR LF. Zero where there is none near.
qint64 middleCut(QByteArrayView fromMiddle, qint64 middle)
{
    for (qsizetype at = 0; at < qMin(fromMiddle.size(), cutSearched); ++at) {
        const auto byte = uchar(fromMiddle[at]);
        if (byte < 0x80 && byte != '\r' && byte != '\n')
            return middle + at;
    }
    return 0;
}

// Decodes `size` bytes, handed out by `piecesOf(from, to)`, into the room
// from `first` to `roomEnd` (decodeText sizes it); `out` ends after the last
// unit. With a `cut`, the halves before and after it decode side by side.
template <ReadBreaks breaks, typename PiecesOf>
bool decodeAll(const PiecesOf &piecesOf, qint64 size, qint64 cut, char16_t *first, char16_t *roomEnd, char16_t *&out)
{
    if (cut == 0) {
        Decoding whole{nullptr, nullptr, first, roomEnd};
        const bool wellFormed = decodePieces<breaks>(piecesOf(0, size), whole);
        out = whole.out;
        return wellFormed;
    }
    // The second half decodes on a second thread, right where the units of
    // the first half will end.
    const std::optional<qsizetype> firstUnits = countUnits<breaks>(piecesOf(0, cut));
    if (!firstUnits || (breaks == ReadBreaks::AsStored && *firstUnits > cut))
        return false; // a failed read, or more units than bytes: no well-formed UTF-8
    Decoding firstHalf{nullptr, nullptr, first, first + *firstUnits};
    Decoding secondHalf{nullptr, nullptr, first + *firstUnits, roomEnd};
    bool firstWellFormed = false;
    bool secondWellFormed = false;
    runSideBySide([&] { secondWellFormed = decodePieces<breaks>(piecesOf(cut, size), secondHalf); },
                  [&] { firstWellFormed = decodePieces<breaks>(piecesOf(0, cut), firstHalf); });
    out = secondHalf.out;
    return firstWellFormed && secondWellFormed && firstHalf.out == first + *firstUnits;
}

template <typename PiecesOf>
bool decodeText(const PiecesOf &piecesOf, qint64 size, qint64 cut, ReadBreaks breaks, QString &text)
{
    // A character takes no more units than bytes (four bytes make two units);
    // only a lone LF or CR may grow, into two. Pages never written cost no
    // memory, so the bound costs nothing either.
    QString decoded;
    const qint64 room = size * (breaks == ReadBreaks::CrLf ? 2 : 1);
    reserveRoom(decoded, room);
    decoded.resize(room);
    auto *const first = reinterpret_cast<char16_t *>(decoded.data());
    char16_t *out = first;
    char16_t *const roomEnd = first + room;
    const bool wellFormed = breaks == ReadBreaks::CrLf
        ? decodeAll<ReadBreaks::CrLf>(piecesOf, size, cut, first, roomEnd, out)
        : decodeAll<ReadBreaks::AsStored>(piecesOf, size, cut, first, roomEnd, out);
    if (!wellFormed)
        return false;
    decoded.resize(out - first); // in place: shrinking never copies
    text = std::move(decoded);
    return true;
}

} // namespace

bool decodeUtf8(QByteArrayView bytes, ReadBreaks breaks, QString &text)
{
    const auto *const begin = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype middle = bytes.size() / 2;
    const qint64 cut = bytes.size() >= parallelBytes ? middleCut(bytes.sliced(middle), middle) : 0;
    const auto piecesOf = [begin](qint64 from, qint64 to) { return Pieces(begin + from, begin + to); };
    return decodeText(piecesOf, bytes.size(), cut, breaks, text);
}

bool decodeUtf8(const ReadAt &readAt, qint64 size, ReadBreaks breaks, QString &text)
{
    const qint64 middle = size / 2;
    qint64 cut = 0;
    if (size >= parallelBytes) {
        QByteArray fromMiddle(qMin(cutSearched, size - middle), Qt::Uninitialized);
        if (!readAt(middle, fromMiddle.data(), fromMiddle.size()))
            return false;
        cut = middleCut(fromMiddle, middle);
    }
    const auto piecesOf = [&readAt](qint64 from, qint64 to) { return Pieces(readAt, from, to); };
    return decodeText(piecesOf, size, cut, breaks, text);
}
