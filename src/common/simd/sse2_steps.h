#pragma once

#include "common/simd/kernels.h"
#include "common/simd/line_breaks.h"

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <utility>

namespace lexiweave::simd {

// Sixteen bytes or eight units at a time (kernel_loops.h says what each
// step does).
struct Sse2Steps
{
    // Widens the plain ASCII bytes sixteen at a time, takes the line breaks
    // where those change, and stops before the first byte of a longer
    // character (or a break without room). Each chunk is stored whole while
    // sixteen units fit; units past the stop are overwritten next.
    template <ReadBreaks breaks>
    static Utf8Decoding decodeRun(Utf8Decoding d)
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

    // Passes plain ASCII sixteen bytes at a time.
    static const uchar *passUtf8(const uchar *at, const uchar *end)
    {
        for (; end - at >= 16; at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            if (const auto mask = unsigned(_mm_movemask_epi8(chunk)))
                return at + std::countr_zero(mask);
        }
        return at;
    }

    // Each chunk adds its matches to per-byte counters (a match is -1, so
    // subtracting it adds one), which are summed before they can overflow.
    template <ReadBreaks breaks>
    static const uchar *countUnits(const uchar *at, const uchar *end, qsizetype &units)
    {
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
                    counts = _mm_sub_epi8(counts,
                                          _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(chunk, lf)));
                    counts = _mm_sub_epi8(counts,
                                          _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(chunk, cr)));
                }
            }
            const __m128i sums = _mm_sad_epu8(counts, zero);
            units += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
        return at;
    }

    // Narrows plain ASCII units sixteen at a time, takes each CR LF where it
    // becomes LF, and stops before the first unit that needs more: one above
    // 0x7F, or a lone CR there.
    template <WrittenBreaks breaks>
    static std::pair<const char16_t *, char *> encodeRun(const char16_t *at, const char16_t *end, char *out)
    {
        const __m128i notAscii = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - at >= 16) {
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
            // A CR LF ends most lines: taken here, so the chunks go on after it.
            if (plain < 16 && !(breaks == WrittenBreaks::Lf && takeCrLfAsLf(at, end, out)))
                break;
        }
        return {at, out};
    }

    // Eight at a time, in per-lane counters summed before they can overflow.
    static const char16_t *countCrLfPairs(const char16_t *at, const char16_t *end, qsizetype &pairs)
    {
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
        return at;
    }

    // Passes the units other than `unit` eight at a time; stops at the first
    // that is, or before the last few.
    static const char16_t *passOtherUnits(const char16_t *from, const char16_t *to, char16_t unit)
    {
        const __m128i wanted = _mm_set1_epi16(short(unit));
        for (; to - from >= 8; from += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
            if (const auto mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted))))
                return from + std::countr_zero(mask) / 2;
        }
        return from;
    }

    // The marks of 64 units, sixteen at a time.
    static std::uint64_t markUnits(const char16_t *from, char16_t unit)
    {
        const __m128i wanted = _mm_set1_epi16(short(unit));
        std::uint64_t marks = 0;
        for (int at = 0; at < 64; at += 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at + 8));
            const __m128i bytes = _mm_packs_epi16(_mm_cmpeq_epi16(low, wanted), _mm_cmpeq_epi16(high, wanted));
            marks |= std::uint64_t(unsigned(_mm_movemask_epi8(bytes))) << at;
        }
        return marks;
    }

    // Passes the units that are neither CR nor half of a surrogate pair
    // eight at a time; stops at the first that is.
    static const char16_t *passPlainUnits(const char16_t *from, const char16_t *to)
    {
        const __m128i cr = _mm_set1_epi16('\r');
        const __m128i surrogateBits = _mm_set1_epi16(short(0xF800));
        const __m128i surrogate = _mm_set1_epi16(short(0xD800));
        for (; to - from >= 8; from += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
            const __m128i stops = _mm_or_si128(_mm_cmpeq_epi16(units, cr),
                                               _mm_cmpeq_epi16(_mm_and_si128(units, surrogateBits), surrogate));
            if (const auto mask = unsigned(_mm_movemask_epi8(stops)))
                return from + std::countr_zero(mask) / 2;
        }
        return from;
    }
};

} // namespace lexiweave::simd
