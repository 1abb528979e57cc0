#include "common/simd/kernel_sets.h"

#ifdef LEXIWEAVE_AVX512_KERNELS
#include "common/simd/ssse3_steps.h"

// GCC 12 takes the deliberately undefined start value inside some of these
// intrinsics for a fault of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

// UTF-8 and UTF-16 thirty-two positions at a time for text made of
// characters of one, two and three bytes (every script of the Basic
// Multilingual Plane), with the compressing moves of AVX-512 VBMI2. Each
// loop stops before anything else (a character beyond U+FFFF, a fault, the
// last bytes of the text), leaving it to the SSSE3 steps and the
// character-at-a-time loop. Built function by function for these
// instructions; kernels.cpp asks the processor before it uses them.
#define LEXIWEAVE_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,bmi2,popcnt")))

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

// Decodes well-formed bytes while 64 can be read and `outEnd` leaves room
// for 32 units; stops at anything else. With `breaksAsCrLf`, line breaks
// become CR LF (takeLineBreak).
LEXIWEAVE_AVX512 std::pair<const uchar *, char16_t *> decodeWide(const uchar *at, const uchar *end, char16_t *out,
                                                                  const char16_t *outEnd, bool breaksAsCrLf)
{
    constexpr int positions = 32;
    while (end - at >= 64 && outEnd - out >= positions) {
        const __m512i chunk = _mm512_loadu_si512(at);
        const Mask64 ascii = ~_mm512_movepi8_mask(chunk);
        const Mask64 continuation = inRange(chunk, 0x80, 0x40);
        const Mask64 twoBytes = inRange(chunk, 0xC2, 0x1E);
        const Mask64 threeBytes = inRange(chunk, 0xE0, 0x10);
        // E0 must go on with A0..BF (shorter forms are overlong), ED with
        // 80..9F (the rest are surrogates).
        const Mask64 highAfter = _mm512_cmpge_epu8_mask(chunk, bytesOf(0xA0)) >> 1;
        const Mask64 faultyThree = (_mm512_cmpeq_epi8_mask(chunk, bytesOf(0xE0)) & ~highAfter)
            | (_mm512_cmpeq_epi8_mask(chunk, bytesOf(0xED)) & highAfter);
        Mask64 stops = ~(ascii | continuation | twoBytes | threeBytes) | faultyThree;
        if (breaksAsCrLf)
            stops |= _mm512_cmpeq_epi8_mask(chunk, bytesOf('\n')) | _mm512_cmpeq_epi8_mask(chunk, bytesOf('\r'));
        // Continuations exactly where the first bytes before say.
        const Mask64 expected = twoBytes << 1 | threeBytes << 1 | threeBytes << 2;
        const Mask64 wrong = stops | (continuation ^ expected);
        const int sound = wrong == 0 ? positions : qMin(std::countr_zero(wrong), positions);
        // A character that goes on past the sound bytes waits.
        int taken = sound;
        if (taken >= 1 && ((twoBytes | threeBytes) >> (taken - 1) & 1))
            taken -= 1;
        else if (taken >= 2 && (threeBytes >> (taken - 2) & 1))
            taken -= 2;
        if (taken == 0) {
            if (breaksAsCrLf && takeLineBreak(at, end, out, outEnd))
                continue;
            return {at, out};
        }
        const auto inBlock = __mmask32((Mask64(1) << taken) - 1);
        const __m512i codes = codesAt(at, __mmask32(twoBytes) & inBlock, __mmask32(threeBytes) & inBlock);
        const __mmask32 starts = ~__mmask32(continuation) & inBlock;
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi16(starts, codes));
        out += std::popcount(starts);
        at += taken;
        // A break ends most lines: taken here, so the blocks go on after it.
        if (breaksAsCrLf && taken < positions)
            takeLineBreak(at, end, out, outEnd);
    }
    return {at, out};
}

// Encodes sixteen units at a time, each in a lane of four bytes whose first
// one, two or three are kept. Stops at half of a surrogate pair and, with
// `crLfAsLf`, at a CR that is not part of a CR LF (takeCrLfAsLf).
LEXIWEAVE_AVX512 std::pair<const char16_t *, char *> encodeWide(const char16_t *at, const char16_t *end, char *out,
                                                                bool crLfAsLf)
{
    constexpr int units = 16;
    const __m512i continuationBits = _mm512_set1_epi32(0x80);
    const __m512i sixBits = _mm512_set1_epi32(0x3F);
    while (end - at >= units) {
        const __m512i unit = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)));
        __mmask16 stops = _mm512_cmpeq_epi32_mask(_mm512_and_si512(unit, _mm512_set1_epi32(0xF800)),
                                                  _mm512_set1_epi32(0xD800));
        if (crLfAsLf)
            stops |= _mm512_cmpeq_epi32_mask(unit, _mm512_set1_epi32('\r'));
        const int taken = stops == 0 ? units : std::countr_zero(unsigned(stops));
        if (taken == 0) {
            if (crLfAsLf && takeCrLfAsLf(at, end, out))
                continue;
            return {at, out};
        }
        const auto inBlock = __mmask16((1u << taken) - 1);
        const __mmask16 twoOrMore = _mm512_cmpge_epu32_mask(unit, _mm512_set1_epi32(0x80)) & inBlock;
        const __mmask16 three = _mm512_cmpge_epu32_mask(unit, _mm512_set1_epi32(0x800)) & inBlock;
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
        // A CR LF ends most lines: taken here, so the blocks go on after it.
        if (crLfAsLf && taken < units)
            takeCrLfAsLf(at, end, out);
    }
    return {at, out};
}

// The first unit from `from` that `marked` marks, 32 at a time, the last
// few by a masked load; `to` when there is none.
template <typename Marks>
LEXIWEAVE_AVX512 const char16_t *firstMarked(const char16_t *from, const char16_t *to, Marks marked)
{
    constexpr int units = 32;
    for (; from < to; from += units) {
        const qsizetype left = to - from;
        const auto loaded = left >= units ? ~__mmask32(0) : __mmask32((1u << left) - 1);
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

    static const char16_t *passOtherUnits(const char16_t *from, const char16_t *to, char16_t unit)
    {
        return firstMarked(from, to, UnitMarks{unit});
    }

    static const char16_t *passPlainUnits(const char16_t *from, const char16_t *to)
    {
        return firstMarked(from, to, CrOrSurrogateMarks{});
    }
};

} // namespace

constinit const Kernels avx512Kernels = kernelsWith<Avx512Steps>("avx512");

} // namespace lexiweave::simd
#endif
