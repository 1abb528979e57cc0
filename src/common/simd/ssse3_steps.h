#pragma once

#include "common/simd/kernel_loops.h"
#include "common/simd/sse2_steps.h"

#include <tmmintrin.h>

#include <array>
#include <bit>
#include <cstdint>

// UTF-8 and UTF-16 sixteen bytes at a time for text made of ASCII and
// two-byte characters (accented Latin, Greek, Cyrillic, Hebrew, Arabic),
// with byte shuffles and bit counts. Each block loop stops before the first
// character of any other kind, leaving it to the character-at-a-time loop.
// Built for SSSE3 and POPCNT function by function, so that nothing else of
// the program needs them; kernels.cpp asks the processor before it uses them.
// Only the kernel sets' own files include this.
namespace lexiweave::simd {
namespace ssse3 {

using Shuffle = std::array<std::uint8_t, 16>;

// For each set of eight 16-bit lanes (a bit each), the shuffle that moves
// both bytes of those lanes to the front in order, and with `lowByteOfOthers`
// the low byte of every other lane in its place among them; the rest is zero.
constexpr std::array<Shuffle, 256> compactingShuffles(bool lowByteOfOthers)
{
    std::array<Shuffle, 256> table{};
    for (int set = 0; set < 256; ++set) {
        Shuffle shuffle{};
        shuffle.fill(0x80);
        int to = 0;
        for (int lane = 0; lane < 8; ++lane) {
            const bool inSet = set >> lane & 1;
            if (inSet || lowByteOfOthers)
                shuffle[to++] = std::uint8_t(2 * lane);
            if (inSet)
                shuffle[to++] = std::uint8_t(2 * lane + 1);
        }
        table[set] = shuffle;
    }
    return table;
}

// Decoding keeps the units of the lanes that begin a character; encoding
// keeps the first byte of every unit and the second of two-byte ones.
alignas(16) inline constexpr std::array<Shuffle, 256> keptLanes = compactingShuffles(false);
alignas(16) inline constexpr std::array<Shuffle, 256> encodedBytes = compactingShuffles(true);

inline __m128i loadShuffle(const std::array<Shuffle, 256> &table, unsigned index)
{
    return _mm_load_si128(reinterpret_cast<const __m128i *>(table[index].data()));
}

// The units of eight byte positions: the byte itself, or for the first byte
// of a two-byte character the code it makes with the byte after it.
inline __attribute__((target("ssse3,popcnt"))) __m128i unitsAt(__m128i bytes, __m128i nextBytes)
{
    const __m128i twoByte = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(bytes, _mm_set1_epi16(0x1F)), 6),
                                         _mm_and_si128(nextBytes, _mm_set1_epi16(0x3F)));
    const __m128i lead = _mm_cmpgt_epi16(bytes, _mm_set1_epi16(0x7F));
    return _mm_or_si128(_mm_and_si128(lead, twoByte), _mm_andnot_si128(lead, bytes));
}

// Where a block is taken up to: before its first byte (or unit) in `stops`,
// and at most `size`.
inline int takenBefore(unsigned stops, int size)
{
    return stops == 0 ? size : qMin(std::countr_zero(stops), size);
}

// Decodes well-formed bytes while `outEnd` leaves room for sixteen units;
// stops at ill-formed ones. With `breaksAsCrLf`, line breaks become CR LF
// (takeLineBreak).
inline __attribute__((target("ssse3,popcnt"))) std::pair<const uchar *, char16_t *>
decodeBlocks(const uchar *at, const uchar *end, char16_t *out, const char16_t *outEnd, bool breaksAsCrLf)
{
    const __m128i zero = _mm_setzero_si128();
    while (end - at >= 16 && outEnd - out >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const auto ascii = unsigned(~_mm_movemask_epi8(chunk)) & 0xFFFFu;
        const auto continuation = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_and_si128(chunk, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80)))));
        // C2 to DF, as signed bytes
        const auto lead = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8(char(0xC1))),
                                                                  _mm_cmplt_epi8(chunk, _mm_set1_epi8(char(0xE0))))));
        unsigned stops = ~(ascii | continuation | lead) & 0xFFFFu; // longer characters, or no character
        if (breaksAsCrLf) {
            stops |= unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')),
                                                             _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')))));
        }
        int taken = takenBefore(stops, 16);
        // A character begun in the last byte taken waits for the next block.
        if (taken > 0 && lead >> (taken - 1) & 1)
            --taken;
        if (taken == 0) {
            // A break ends most lines: taken here, so the blocks go on after it.
            if (breaksAsCrLf && takeLineBreak(at, end, out, outEnd))
                continue;
            return {at, out};
        }
        const unsigned inBlock = (1u << taken) - 1;
        // Every continuation byte right after a first byte, and no first byte last.
        if ((continuation & inBlock) != ((lead << 1) & inBlock) || lead >> (taken - 1) & 1)
            return {at, out};
        const __m128i next = _mm_srli_si128(chunk, 1);
        const __m128i low = unitsAt(_mm_unpacklo_epi8(chunk, zero), _mm_unpacklo_epi8(next, zero));
        const __m128i high = unitsAt(_mm_unpackhi_epi8(chunk, zero), _mm_unpackhi_epi8(next, zero));
        const unsigned kept = ~continuation & inBlock;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(low, loadShuffle(keptLanes, kept & 0xFF)));
        out += std::popcount(kept & 0xFF);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(high, loadShuffle(keptLanes, kept >> 8)));
        out += std::popcount(kept >> 8);
        at += taken;
    }
    return {at, out};
}

// Encodes eight units at a time into `out`, which must have room for sixteen
// bytes at each step. With `crLfAsLf`, a CR LF is written as LF
// (takeCrLfAsLf), and a lone CR ends the blocks.
inline __attribute__((target("ssse3,popcnt"))) std::pair<const char16_t *, char *>
encodeBlocks(const char16_t *at, const char16_t *end, char *out, bool crLfAsLf)
{
    while (end - at >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i stops = _mm_xor_si128(
            _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xF800))), _mm_setzero_si128()),
            _mm_set1_epi16(-1)); // three bytes or more
        if (crLfAsLf)
            stops = _mm_or_si128(stops, _mm_cmpeq_epi16(units, _mm_set1_epi16('\r')));
        const int taken = takenBefore(unsigned(_mm_movemask_epi8(_mm_packs_epi16(stops, _mm_setzero_si128()))), 8);
        if (taken == 0) {
            // A CR LF ends most lines: taken here, so the blocks go on after it.
            if (crLfAsLf && takeCrLfAsLf(at, end, out))
                continue;
            return {at, out};
        }
        const __m128i twoBytes = _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7F));
        const __m128i first = _mm_or_si128(_mm_andnot_si128(twoBytes, units),
                                           _mm_and_si128(twoBytes, _mm_or_si128(_mm_srli_epi16(units, 6),
                                                                                _mm_set1_epi16(0xC0))));
        const __m128i second = _mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
        const __m128i pairs = _mm_or_si128(first, _mm_slli_epi16(second, 8));
        const auto twoByteUnits =
            unsigned(_mm_movemask_epi8(_mm_packs_epi16(twoBytes, _mm_setzero_si128()))) & 0xFFu;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         _mm_shuffle_epi8(pairs, loadShuffle(encodedBytes, twoByteUnits)));
        out += taken + std::popcount(twoByteUnits & ((1u << taken) - 1));
        at += taken;
    }
    return {at, out};
}

// Checking UTF-8 without decoding it: every byte is looked up, by its high
// and its low four bits and the high four bits of the byte before it, in
// three tables of the faults that pair of bytes may show; a fault is there
// when all three lookups name it. What pairs cannot show (the second and
// third byte after a first byte of three or four) is checked against where
// the bytes before say continuation bytes must be.
namespace utf8Faults {
inline constexpr std::uint8_t tooShort = 1 << 0;      // a first byte or ASCII where a continuation must be
inline constexpr std::uint8_t tooLong = 1 << 1;       // a continuation after ASCII
inline constexpr std::uint8_t overlong3 = 1 << 2;     // E0 80..9F
inline constexpr std::uint8_t tooLarge = 1 << 3;      // above U+10FFFF: F4 90..BF, F5..FF 90..BF
inline constexpr std::uint8_t surrogate = 1 << 4;     // ED A0..BF
inline constexpr std::uint8_t overlong2 = 1 << 5;     // C0 and C1
inline constexpr std::uint8_t overlong4OrAbove = 1 << 6; // F0 80..8F, F5..FF 80..8F
inline constexpr std::uint8_t twoContinuations = 1 << 7; // allowed only where a continuation must be
// Faults the first byte's low bits do not decide.
inline constexpr std::uint8_t anyLow = tooShort | tooLong | twoContinuations;
} // namespace utf8Faults

// The faults a byte may make with the byte before it: by the high four
// bits of the byte before, by its low four, and by the byte's own high four.
using FaultTable = std::array<std::uint8_t, 16>;
inline constexpr FaultTable faultsByHighBefore = [] {
    using namespace utf8Faults;
    constexpr std::uint8_t ascii = tooLong, continuation = twoContinuations;
    return FaultTable{ascii, ascii, ascii, ascii, ascii, ascii, ascii, ascii, continuation, continuation, continuation,
                      continuation, tooShort | overlong2, tooShort, tooShort | overlong3 | surrogate,
                      tooShort | tooLarge | overlong4OrAbove};
}();
inline constexpr FaultTable faultsByLowBefore = [] {
    using namespace utf8Faults;
    constexpr std::uint8_t large = anyLow | tooLarge | overlong4OrAbove;
    return FaultTable{anyLow | overlong3 | overlong2 | overlong4OrAbove, anyLow | overlong2, anyLow, anyLow,
                      anyLow | tooLarge, large, large, large, large, large, large, large, large, large | surrogate, large,
                      large};
}();
inline constexpr FaultTable faultsByHigh = [] {
    using namespace utf8Faults;
    constexpr std::uint8_t continuation80 = tooLong | overlong2 | twoContinuations;
    return FaultTable{tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort,
                      continuation80 | overlong3 | overlong4OrAbove, continuation80 | overlong3 | tooLarge,
                      continuation80 | surrogate | tooLarge, continuation80 | surrogate | tooLarge, tooShort, tooShort,
                      tooShort, tooShort};
}();

inline __attribute__((target("ssse3,popcnt"))) __m128i table(const FaultTable &entries)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(entries.data()));
}

inline __attribute__((target("ssse3,popcnt"))) __m128i highBits(__m128i bytes)
{
    return _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
}

// The faults each byte of `bytes` makes with the byte before it (`before`).
inline __attribute__((target("ssse3,popcnt"))) __m128i pairFaults(__m128i bytes, __m128i before)
{
    const __m128i byHighBefore = _mm_shuffle_epi8(table(faultsByHighBefore), highBits(before));
    const __m128i byLowBefore = _mm_shuffle_epi8(table(faultsByLowBefore), _mm_and_si128(before, _mm_set1_epi8(0x0F)));
    const __m128i byHigh = _mm_shuffle_epi8(table(faultsByHigh), highBits(bytes));
    return _mm_and_si128(_mm_and_si128(byHighBefore, byLowBefore), byHigh);
}

// Passes well-formed UTF-8 sixteen bytes at a time, and stops before a
// character the last block leaves unfinished; nullptr where a fault is.
inline __attribute__((target("ssse3,popcnt"))) const uchar *passUtf8Blocks(const uchar *at, const uchar *end)
{
    const __m128i zero = _mm_setzero_si128();
    // The last bytes where a character of two, three and four bytes would go on past a block.
    const __m128i lastFirstBytes = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(0xF0 - 1),
                                                 char(0xE0 - 1), char(0xC0 - 1));
    __m128i before = zero; // `at` starts a character: as if ASCII came before
    __m128i faults = zero;
    __m128i unfinished = zero;
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        if (_mm_movemask_epi8(bytes) == 0) {
            faults = _mm_or_si128(faults, unfinished);
            unfinished = zero;
        } else {
            const __m128i pairs = pairFaults(bytes, _mm_alignr_epi8(bytes, before, 15));
            // Second and third continuations: two or three bytes after a first byte of three or four.
            const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(bytes, before, 14), _mm_set1_epi8(char(0xE0 - 0x80)));
            const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(bytes, before, 13), _mm_set1_epi8(char(0xF0 - 0x80)));
            const __m128i mustContinue = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(char(0x80)));
            faults = _mm_or_si128(faults, _mm_xor_si128(mustContinue, pairs));
            unfinished = _mm_subs_epu8(bytes, lastFirstBytes);
        }
        before = bytes;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(faults, zero)) != 0xFFFF)
        return nullptr;
    // The character the blocks leave unfinished is looked at again whole.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(unfinished, zero)) != 0xFFFF) {
        do
            --at;
        while (isContinuation(*at));
    }
    return at;
}

} // namespace ssse3

// The SSE2 steps, with the blocks after each ASCII run.
struct Ssse3Steps : Sse2Steps
{
    template <ReadBreaks breaks>
    static Utf8Decoding decodeRun(Utf8Decoding d)
    {
        d = Sse2Steps::decodeRun<breaks>(d);
        std::tie(d.at, d.out) = ssse3::decodeBlocks(d.at, d.end, d.out, d.outEnd, breaks == ReadBreaks::CrLf);
        return d;
    }

    static const uchar *passUtf8(const uchar *at, const uchar *end) { return ssse3::passUtf8Blocks(at, end); }

    template <WrittenBreaks breaks>
    static std::pair<const char16_t *, char *> encodeRun(const char16_t *at, const char16_t *end, char *out)
    {
        std::tie(at, out) = Sse2Steps::encodeRun<breaks>(at, end, out);
        return ssse3::encodeBlocks(at, end, out, breaks == WrittenBreaks::Lf);
    }
};

} // namespace lexiweave::simd
