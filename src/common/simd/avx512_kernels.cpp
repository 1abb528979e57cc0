#include "common/simd/kernel_sets.h"

#ifdef LEXIWEAVE_AVX512_KERNELS
#include "common/simd/ssse3_steps.h"

// GCC 12 takes the deliberately undefined start value inside some of these
// intrinsics for a fault of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <array>

// UTF-8 and UTF-16 thirty-two positions at a time for text made of
// characters of one, two and three bytes (every script of the Basic
// Multilingual Plane), with the compressing moves of AVX-512 VBMI2. Each
// loop stops before anything else (a character beyond U+FFFF, a fault, the
// last bytes of the text), leaving it to the SSSE3 steps and the
// character-at-a-time loop. Built function by function for these
// instructions; kernels.cpp asks the processor before it uses them.
#define LEXIWEAVE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

namespace lexiweave::simd {
namespace {

using Mask64 = std::uint64_t;

LEXIWEAVE_AVX512 __m512i bytesOf(int byte)
{
    return _mm512_set1_epi8(char(byte));
}

// Bytes from `first` to `first + count - 1`, as unsigned bytes.
LEXIWEAVE_AVX512 Mask64 inRange(__m512i bytes, int first, int count)
{
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, bytesOf(first)), bytesOf(count));
}

// The 32 bytes from `at`, each in sixteen bits.
LEXIWEAVE_AVX512 __m512i widenedAt(const uchar *at)
{
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)));
}

// The code each of the 32 positions from `at` starts: its byte, or the code
// a first byte of two or three makes with the bytes after it.
LEXIWEAVE_AVX512 __m512i codesAt(const uchar *at, __mmask32 twoBytes, __mmask32 threeBytes)
{
    const __m512i first = widenedAt(at);
    const __m512i second = _mm512_and_si512(widenedAt(at + 1), _mm512_set1_epi16(0x3F));
    const __m512i third = _mm512_and_si512(widenedAt(at + 2), _mm512_set1_epi16(0x3F));
    const __m512i two = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(first, _mm512_set1_epi16(0x1F)), 6), second);
    // The shift leaves only the first byte's low four bits in sixteen.
    const __m512i three = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(first, 12), _mm512_slli_epi16(second, 6)),
                                          third);
    return _mm512_mask_blend_epi16(threeBytes, _mm512_mask_blend_epi16(twoBytes, first, two), three);
}

// Where the first 16 codes and the CRs before them go: slot 2i takes the CR
// (the second source's first unit), slot 2i + 1 code i.
constexpr std::array<std::uint16_t, 32> crAndCodeSlots()
{
    std::array<std::uint16_t, 32> places{};
    for (std::size_t slot = 0; slot < places.size(); ++slot)
        places[slot] = std::uint16_t(slot % 2 ? slot / 2 : 32);
    return places;
}

alignas(64) constexpr std::array<std::uint16_t, 32> firstSlots = crAndCodeSlots();

// Stores the codes that `keptCodes` marks in order, each one after a CR where
// `afterCr` marks it: every code and the CR before it take a slot of two,
// of which the kept ones are compressed. Returns the units stored; `out`
// must have room for 64.
LEXIWEAVE_AVX512 int storeWithCrs(__m512i codes, __mmask32 keptCodes, __mmask32 afterCr, char16_t *out)
{
    const __m512i cr = _mm512_set1_epi16('\r');
    const __m512i firstIndexes = _mm512_load_si512(firstSlots.data());
    const __m512i secondIndexes = _mm512_add_epi16(firstIndexes, _mm512_maskz_set1_epi16(0xAAAAAAAA, 16));
    const Mask64 kept = _pdep_u64(keptCodes, 0xAAAAAAAAAAAAAAAAull) | _pdep_u64(afterCr, 0x5555555555555555ull);
    const auto firstKept = __mmask32(kept), secondKept = __mmask32(kept >> 32);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi16(firstKept, _mm512_permutex2var_epi16(codes, firstIndexes, cr)));
    const int first = std::popcount(firstKept);
    _mm512_storeu_si512(out + first,
                        _mm512_maskz_compress_epi16(secondKept, _mm512_permutex2var_epi16(codes, secondIndexes, cr)));
    return first + std::popcount(secondKept);
}

// Decodes the `taken` positions from `at` (at most 32) whose masks start at
// bit 0: stores the code each character starts, with a CR before it where
// `lone` marks a lone LF or CR. Returns the units stored. Always inlined:
// as a call it took more time than the masks it saves.
[[gnu::always_inline]] LEXIWEAVE_AVX512 inline int storeCodes(const uchar *at, int taken, Mask64 continuation,
                                                              Mask64 twoBytes, Mask64 threeBytes, Mask64 lone,
                                                              bool breaksAsCrLf, char16_t *out)
{
    const auto inBlock = __mmask32((Mask64(1) << taken) - 1);
    __m512i codes = codesAt(at, __mmask32(twoBytes) & inBlock, __mmask32(threeBytes) & inBlock);
    const __mmask32 starts = ~__mmask32(continuation) & inBlock;
    if (!breaksAsCrLf) {
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi16(starts, codes));
        return std::popcount(starts);
    }
    const auto loneInBlock = __mmask32(lone) & inBlock;
    codes = _mm512_mask_mov_epi16(codes, loneInBlock, _mm512_set1_epi16('\n'));
    return storeWithCrs(codes, starts, loneInBlock, out);
}

// Decodes well-formed bytes while 66 can be read and `outEnd` leaves room
// for 128 units; stops at anything else. Each window's masks cover 64
// positions, decoded as two halves of 32. With `breaksAsCrLf`, a lone LF or
// CR becomes CR LF (takeLineBreak): its position's code is an LF, with a CR
// stored before it.
LEXIWEAVE_AVX512 std::pair<const uchar *, char16_t *> decodeWide(const uchar *at, const uchar *end, char16_t *out,
                                                                  const char16_t *outEnd, bool breaksAsCrLf)
{
    constexpr int positions = 64, half = 32;
    // The second half's codes look two bytes past the window.
    while (end - at >= positions + 2 && outEnd - out >= 2 * positions) {
        const __m512i chunk = _mm512_loadu_si512(at);
        const Mask64 ascii = ~_mm512_movepi8_mask(chunk);
        const Mask64 continuation = inRange(chunk, 0x80, 0x40);
        const Mask64 twoBytes = inRange(chunk, 0xC2, 0x1E);
        const Mask64 threeBytes = inRange(chunk, 0xE0, 0x10);
        // E0 must go on with A0..BF (shorter forms are overlong), ED with
        // 80..9F (the rest are surrogates). The byte after the last position
        // lies past the window: a first byte of three there waits anyway.
        const Mask64 highAfter = _mm512_cmpge_epu8_mask(chunk, bytesOf(0xA0)) >> 1;
        const Mask64 faultyThree = (_mm512_cmpeq_epi8_mask(chunk, bytesOf(0xE0)) & ~highAfter)
            | (_mm512_cmpeq_epi8_mask(chunk, bytesOf(0xED)) & highAfter);
        const Mask64 stops = ~(ascii | continuation | twoBytes | threeBytes) | faultyThree;
        // Continuations exactly where the first bytes before say.
        const Mask64 expected = twoBytes << 1 | threeBytes << 1 | threeBytes << 2;
        const Mask64 wrong = stops | (continuation ^ expected);
        const int sound = wrong == 0 ? positions : std::countr_zero(wrong);
        // A character that goes on past the sound bytes waits, and so does
        // a CR that may start a CR LF.
        const Mask64 crs = breaksAsCrLf ? _mm512_cmpeq_epi8_mask(chunk, bytesOf('\r')) : 0;
        int taken = sound;
        if (taken >= 1 && ((twoBytes | threeBytes | crs) >> (taken - 1) & 1))
            taken -= 1;
        else if (taken >= 2 && (threeBytes >> (taken - 2) & 1))
            taken -= 2;
        if (taken == 0)
            return {at, out};
        // A window never starts inside a CR LF, nor ends inside one.
        const Mask64 lfs = breaksAsCrLf ? _mm512_cmpeq_epi8_mask(chunk, bytesOf('\n')) : 0;
        const Mask64 lone = (lfs & ~(crs << 1)) | (crs & ~(lfs >> 1));
        out += storeCodes(at, qMin(taken, half), continuation, twoBytes, threeBytes, lone, breaksAsCrLf, out);
        if (taken > half)
            out += storeCodes(at + half, taken - half, continuation >> half, twoBytes >> half, threeBytes >> half,
                              lone >> half, breaksAsCrLf, out);
        at += taken;
    }
    return {at, out};
}

// The CRs among the `loaded` units of a load of 32 that start a CR LF;
// `lfAfter` tells whether the unit after the load is an LF.
LEXIWEAVE_AVX512 Mask64 crsBeforeLf(__m512i units, __mmask32 loaded, bool lfAfter)
{
    const Mask64 lfs =
        Mask64(_mm512_mask_cmpeq_epi16_mask(loaded, units, _mm512_set1_epi16('\n'))) | Mask64(lfAfter) << 32;
    return Mask64(_mm512_mask_cmpeq_epi16_mask(loaded, units, _mm512_set1_epi16('\r'))) & lfs >> 1;
}

// Encodes the 32 units from `at`, each below U+0800, into `out`: each in a
// lane of two bytes whose first one or both are kept. With `crLfAsLf`, the
// CR of a CR LF is not kept; at[32] must be readable, for the LF after a
// last CR. Returns the bytes made.
LEXIWEAVE_AVX512 int encodeShortCodes(__m512i unit, const char16_t *at, char *out, bool crLfAsLf)
{
    const Mask64 twoBytes = _mm512_cmpge_epu16_mask(unit, _mm512_set1_epi16(0x80));
    const Mask64 keptUnits = 0xFFFFFFFF & ~(crLfAsLf ? crsBeforeLf(unit, ~__mmask32(0), at[32] == u'\n') : 0);
    const __m512i first = _mm512_or_si512(_mm512_srli_epi16(unit, 6), _mm512_set1_epi16(0xC0));
    const __m512i second = _mm512_or_si512(_mm512_and_si512(unit, _mm512_set1_epi16(0x3F)), _mm512_set1_epi16(0x80));
    const __m512i lanes = _mm512_mask_blend_epi16(__mmask32(twoBytes), unit,
                                                  _mm512_or_si512(first, _mm512_slli_epi16(second, 8)));
    // A dropped CR has no second byte to drop.
    const Mask64 keptBytes = _pdep_u64(keptUnits, 0x5555555555555555ull) | _pdep_u64(twoBytes, 0xAAAAAAAAAAAAAAAAull);
    const int made = std::popcount(keptBytes);
    _mm512_mask_storeu_epi8(out, _bzhi_u64(~Mask64(0), unsigned(made)), _mm512_maskz_compress_epi8(keptBytes, lanes));
    return made;
}

// Encodes sixteen units at a time, each in a lane of four bytes whose first
// one, two or three are kept; with `crLfAsLf`, the CR of a CR LF is not
// kept (takeCrLfAsLf). Stops at half of a surrogate pair. Runs of 32 units
// below U+0800 (Latin, Greek, Cyrillic, Hebrew, Arabic) take lanes of two.
LEXIWEAVE_AVX512 std::pair<const char16_t *, char *> encodeWide(const char16_t *at, const char16_t *end, char *out,
                                                                bool crLfAsLf)
{
    constexpr int units = 16;
    const __m512i continuationBits = _mm512_set1_epi32(0x80);
    const __m512i sixBits = _mm512_set1_epi32(0x3F);
    // One unit more than a block is read: the LF after its last CR.
    while (end - at > units) {
        if (end - at > 2 * units) {
            const __m512i wide = _mm512_loadu_si512(at);
            if (_mm512_cmpge_epu16_mask(wide, _mm512_set1_epi16(0x800)) == 0) {
                out += encodeShortCodes(wide, at, out, crLfAsLf);
                at += 2 * units;
                continue;
            }
        }
        const __m512i unit = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)));
        const __mmask16 stops = _mm512_cmpeq_epi32_mask(_mm512_and_si512(unit, _mm512_set1_epi32(0xF800)),
                                                        _mm512_set1_epi32(0xD800));
        const int taken = stops == 0 ? units : std::countr_zero(unsigned(stops));
        if (taken == 0)
            return {at, out};
        __mmask16 inBlock = __mmask16((1u << taken) - 1);
        const __mmask16 twoOrMore = _mm512_cmpge_epu32_mask(unit, _mm512_set1_epi32(0x80)) & inBlock;
        const __mmask16 three = _mm512_cmpge_epu32_mask(unit, _mm512_set1_epi32(0x800)) & inBlock;
        if (crLfAsLf) {
            const unsigned lfs = _mm512_cmpeq_epi32_mask(unit, _mm512_set1_epi32('\n')) | unsigned(at[units] == u'\n') << units;
            inBlock &= ~(_mm512_cmpeq_epi32_mask(unit, _mm512_set1_epi32('\r')) & lfs >> 1);
        }
        const __m512i last = _mm512_or_si512(_mm512_and_si512(unit, sixBits), continuationBits);
        const __m512i middle = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(unit, 6), sixBits), continuationBits);
        const __m512i twoLanes = _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(unit, 6), _mm512_set1_epi32(0xC0)),
                                                 _mm512_slli_epi32(last, 8));
        const __m512i threeLanes = _mm512_or_si512(
            _mm512_or_si512(_mm512_or_si512(_mm512_srli_epi32(unit, 12), _mm512_set1_epi32(0xE0)),
                            _mm512_slli_epi32(middle, 8)),
            _mm512_slli_epi32(last, 16));
        const __m512i lanes = _mm512_mask_blend_epi32(three, _mm512_mask_blend_epi32(twoOrMore, unit, twoLanes),
                                                      threeLanes);
        // Kept bytes, marked in each lane, then as a mask of all 64.
        __m512i kept = _mm512_maskz_mov_epi32(inBlock, _mm512_set1_epi32(0x01));
        kept = _mm512_mask_or_epi32(kept, twoOrMore, kept, _mm512_set1_epi32(0x0100));
        kept = _mm512_mask_or_epi32(kept, three, kept, _mm512_set1_epi32(0x010000));
        const Mask64 keptBytes = _mm512_test_epi8_mask(kept, kept);
        const int made = std::popcount(keptBytes);
        _mm512_mask_storeu_epi8(out, (Mask64(1) << made) - 1, _mm512_maskz_compress_epi8(keptBytes, lanes));
        out += made;
        at += taken;
    }
    return {at, out};
}

// The units of a load of 32 of which `left` (none, when below 1) are in
// the text.
LEXIWEAVE_AVX512 __mmask32 unitsInText(qsizetype left)
{
    return left >= 32 ? ~__mmask32(0) : left <= 0 ? __mmask32(0) : __mmask32((1u << left) - 1);
}

// The first unit from `from` that `marked` marks, 32 at a time, the last
// few by a masked load; `to` when there is none.
template <typename Marks>
LEXIWEAVE_AVX512 const char16_t *firstMarked(const char16_t *from, const char16_t *to, Marks marked)
{
    constexpr int units = 32;
    for (; from < to; from += units) {
        const __mmask32 loaded = unitsInText(to - from);
        if (const __mmask32 found = marked(_mm512_maskz_loadu_epi16(loaded, from)) & loaded)
            return from + std::countr_zero(unsigned(found));
    }
    return to;
}

struct UnitMarks
{
    char16_t unit;
    LEXIWEAVE_AVX512 __mmask32 operator()(__m512i units) const
    {
        return _mm512_cmpeq_epi16_mask(units, _mm512_set1_epi16(short(unit)));
    }
};

struct CrOrSurrogateMarks
{
    LEXIWEAVE_AVX512 __mmask32 operator()(__m512i units) const
    {
        return _mm512_cmpeq_epi16_mask(units, _mm512_set1_epi16('\r'))
            | _mm512_cmpeq_epi16_mask(_mm512_and_si512(units, _mm512_set1_epi16(short(0xF800))),
                                      _mm512_set1_epi16(short(0xD800)));
    }
};

// For each byte of a block, the place of the byte `distance` before it among
// the block before (0 to 63) and this one (64 to 127).
constexpr std::array<std::uint8_t, 64> placesBefore(int distance)
{
    std::array<std::uint8_t, 64> places{};
    for (std::size_t at = 0; at < places.size(); ++at)
        places[at] = std::uint8_t(64 + int(at) - distance);
    return places;
}

alignas(64) constexpr std::array<std::array<std::uint8_t, 64>, 3> bytesBefore = {placesBefore(1), placesBefore(2),
                                                                                 placesBefore(3)};

// For each byte of a block, the highest first byte it may hold without a
// character going on past the block: any, but in the last three.
alignas(64) constexpr std::array<std::uint8_t, 64> lastFirstBytesOfBlock = [] {
    std::array<std::uint8_t, 64> highest{};
    highest.fill(0xFF);
    highest[61] = 0xF0 - 1;
    highest[62] = 0xE0 - 1;
    highest[63] = 0xC0 - 1;
    return highest;
}();

LEXIWEAVE_AVX512 __m512i before(__m512i previous, __m512i bytes, int distance)
{
    return _mm512_permutex2var_epi8(previous, _mm512_load_si512(bytesBefore[size_t(distance - 1)].data()), bytes);
}

LEXIWEAVE_AVX512 __m512i inEveryLane(const ssse3::FaultTable &table)
{
    return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table.data())));
}

LEXIWEAVE_AVX512 __m512i highBits(__m512i bytes)
{
    return _mm512_and_si512(_mm512_srli_epi16(bytes, 4), bytesOf(0x0F));
}

// The SSSE3 check (ssse3::passUtf8Blocks) 64 bytes at a time.
LEXIWEAVE_AVX512 const uchar *passUtf8Wide(const uchar *at, const uchar *end)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i byHighBefore = inEveryLane(ssse3::faultsByHighBefore);
    const __m512i byLowBefore = inEveryLane(ssse3::faultsByLowBefore);
    const __m512i byHigh = inEveryLane(ssse3::faultsByHigh);
    const __m512i lastFirstBytes = _mm512_load_si512(lastFirstBytesOfBlock.data());
    __m512i previous = zero; // `at` starts a character: as if ASCII came before
    __m512i faults = zero;
    __m512i unfinished = zero;
    for (; end - at >= 64; at += 64) {
        const __m512i bytes = _mm512_loadu_si512(at);
        if (_mm512_movepi8_mask(bytes) == 0) {
            faults = _mm512_or_si512(faults, unfinished);
            unfinished = zero;
        } else {
            const __m512i byteBefore = before(previous, bytes, 1);
            const __m512i pairs = _mm512_and_si512(
                _mm512_and_si512(_mm512_shuffle_epi8(byHighBefore, highBits(byteBefore)),
                                 _mm512_shuffle_epi8(byLowBefore, _mm512_and_si512(byteBefore, bytesOf(0x0F)))),
                _mm512_shuffle_epi8(byHigh, highBits(bytes)));
            // Second and third continuations: two or three bytes after a first byte of three or four.
            const __m512i third = _mm512_subs_epu8(before(previous, bytes, 2), bytesOf(0xE0 - 0x80));
            const __m512i fourth = _mm512_subs_epu8(before(previous, bytes, 3), bytesOf(0xF0 - 0x80));
            const __m512i mustContinue = _mm512_and_si512(_mm512_or_si512(third, fourth), bytesOf(0x80));
            faults = _mm512_ternarylogic_epi64(faults, mustContinue, pairs, 0xF6); // faults | (mustContinue ^ pairs)
            unfinished = _mm512_subs_epu8(bytes, lastFirstBytes);
        }
        previous = bytes;
    }
    if (_mm512_test_epi8_mask(faults, faults) != 0)
        return nullptr;
    // The character the blocks leave unfinished is looked at again whole.
    if (_mm512_test_epi8_mask(unfinished, unfinished) != 0) {
        do
            --at;
        while (isContinuation(*at));
    }
    return ssse3::passUtf8Blocks(at, end);
}

// The SSSE3 steps, with the wide loops before them.
struct Avx512Steps : Ssse3Steps
{
    template <ReadBreaks breaks>
    static Utf8Decoding decodeRun(Utf8Decoding d)
    {
        std::tie(d.at, d.out) = decodeWide(d.at, d.end, d.out, d.outEnd, breaks == ReadBreaks::CrLf);
        return Ssse3Steps::decodeRun<breaks>(d);
    }

    template <WrittenBreaks breaks>
    static std::pair<const char16_t *, char *> encodeRun(const char16_t *at, const char16_t *end, char *out)
    {
        std::tie(at, out) = encodeWide(at, end, out, breaks == WrittenBreaks::Lf);
        return Ssse3Steps::encodeRun<breaks>(at, end, out);
    }

    static const uchar *passUtf8(const uchar *at, const uchar *end) { return passUtf8Wide(at, end); }
};

LEXIWEAVE_AVX512 const char16_t *firstUnitWide(const char16_t *from, const char16_t *to, char16_t unit)
{
    return firstMarked(from, to, UnitMarks{unit});
}

LEXIWEAVE_AVX512 const char16_t *firstCrOrSurrogateWide(const char16_t *from, const char16_t *to)
{
    return firstMarked(from, to, CrOrSurrogateMarks{});
}

LEXIWEAVE_AVX512 std::uint64_t unitMarksWide(const char16_t *from, const char16_t *to, char16_t unit)
{
    const UnitMarks marked{unit};
    const __mmask32 lowLoaded = unitsInText(to - from), highLoaded = unitsInText(to - from - 32);
    const __mmask32 low = marked(_mm512_maskz_loadu_epi16(lowLoaded, from)) & lowLoaded;
    const __mmask32 high = marked(_mm512_maskz_loadu_epi16(highLoaded, from + 32)) & highLoaded;
    return std::uint64_t(low) | std::uint64_t(high) << 32;
}

// 32 units at a time, compressed to those kept; the unit after a window
// settles a CR in its last place, and a pair across the end is passed whole.
LEXIWEAVE_AVX512 char16_t *withoutCrLfPairsWide(const char16_t *at, const char16_t *end, char16_t *out)
{
    while (at < end) {
        const qsizetype left = end - at;
        const __mmask32 loaded = unitsInText(left);
        const __m512i units = _mm512_maskz_loadu_epi16(loaded, at);
        const Mask64 pairCrs = crsBeforeLf(units, loaded, left > 32 && at[32] == u'\n');
        const __mmask32 kept = loaded & ~__mmask32(pairCrs | pairCrs << 1);
        const int made = std::popcount(kept);
        _mm512_mask_storeu_epi16(out, __mmask32((Mask64(1) << made) - 1), _mm512_maskz_compress_epi16(kept, units));
        out += made;
        at += qMin<qsizetype>(left, 32) + (pairCrs >> 31 & 1);
    }
    return out;
}

// The searches find the last few units too, so they stand for the whole
// kernel: one call less for each of the many short lines.
constexpr Kernels wideKernels()
{
    Kernels wide = kernelsWith<Avx512Steps>("avx512");
    wide.firstUnit = &firstUnitWide;
    wide.firstCrOrSurrogate = &firstCrOrSurrogateWide;
    wide.unitMarks = &unitMarksWide;
    wide.withoutCrLfPairs = &withoutCrLfPairsWide;
    return wide;
}

} // namespace

constinit const Kernels avx512Kernels = wideKernels();

} // namespace lexiweave::simd
#endif
