/*
 * Picks one table of kernels and hands it out by reference. The sets this processor runs are
 * gathered once; the environment's choice is looked up among them at first use, and later calls
 * read the stored pointer. useKernels replaces that pointer for every later call.
 */
#include "common/simd/kernels.h"

#include "common/simd/kernel_sets.h"

#include <algorithm>
#include <vector>

namespace lexiweave::simd {
namespace {

std::vector<const Kernels *> runnableKernels()
{
    // The order matters: kernelsNamed falls back to the last entry, so a better set must be added
    // after the lesser ones.
    std::vector<const Kernels *> sets{&plainKernels};
#ifdef LEXIWEAVE_SSE2_KERNELS
    sets.push_back(&sse2Kernels);
#endif
#ifdef LEXIWEAVE_SSSE3_KERNELS
    __builtin_cpu_init(); // may run before the library's own start-up code
    if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt"))
        sets.push_back(&ssse3Kernels);
#endif
#ifdef LEXIWEAVE_AVX512_KERNELS
    if (__builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi2")
        && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi")
        && __builtin_cpu_supports("avx512vbmi2"))
        sets.push_back(&avx512Kernels);
#endif
    return sets;
}

const Kernels *&kernelsInUse()
{
    static const Kernels *set = &kernelsNamed(qgetenv("LEXIWEAVE_SIMD"));
    return set;
}

} // namespace

const Kernels &kernels()
{
    return *kernelsInUse();
}

std::span<const Kernels *const> availableKernels()
{
    static const std::vector<const Kernels *> sets = runnableKernels();
    return sets;
}

const Kernels &kernelsNamed(QByteArrayView name)
{
    const std::span<const Kernels *const> sets = availableKernels();
    const auto named = std::find_if(sets.begin(), sets.end(), [name](const Kernels *set) {
        return name.compare(QByteArrayView(set->name), Qt::CaseInsensitive) == 0;
    });
    // The plain set is in every list, so back() is valid even when no name matches.
    return named == sets.end() ? *sets.back() : **named;
}

void useKernels(const Kernels &set)
{
    // Only the address is kept, so the set must outlive its use.
    kernelsInUse() = &set;
}

} // namespace lexiweave::simd
