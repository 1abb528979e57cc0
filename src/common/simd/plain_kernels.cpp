/*
 * Gives the shared loops scanning steps that return their position unmoved, so the loops
 * themselves handle all the input one byte or unit at a time.
 */
#include "common/simd/kernel_loops.h"
#include "common/simd/kernel_sets.h"

namespace lexiweave::simd {
namespace {

// One byte or unit at a time: the loops alone.
struct PlainSteps
{
    template <ReadBreaks>
    static Utf8Decoding decodeRun(Utf8Decoding d)
    {
        return d;
    }

    // Returns `at` even for ill-formed bytes, as nullptr would make isUtf8With fail at once; the
    // loop there checks each character.
    static const uchar *passUtf8(const uchar *at, const uchar *) { return at; }

    template <ReadBreaks>
    static const uchar *countUnits(const uchar *at, const uchar *, qsizetype &)
    {
        return at;
    }

    template <WrittenBreaks>
    static std::pair<const char16_t *, char *> encodeRun(const char16_t *at, const char16_t *, char *out)
    {
        return {at, out};
    }

    static const char16_t *countCrLfPairs(const char16_t *at, const char16_t *, qsizetype &) { return at; }

    static const char16_t *passPlainUnits(const char16_t *from, const char16_t *) { return from; }

    static const char16_t *passOtherUnits(const char16_t *from, const char16_t *, char16_t) { return from; }

    // Unlike the other steps this one does the whole job: unitMarksWith calls it only with at
    // least 64 units left.
    static std::uint64_t markUnits(const char16_t *from, char16_t unit) { return unitMarksOneByOne(from, 64, unit); }
};

} // namespace

constinit const Kernels plainKernels = kernelsWith<PlainSteps>("plain");

} // namespace lexiweave::simd
