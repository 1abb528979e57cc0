/*
 * Instantiates the kernels over the SSSE3 steps when the build enables them.
 */
#include "common/simd/kernel_sets.h"

#ifdef LEXIWEAVE_SSSE3_KERNELS
#include "common/simd/ssse3_steps.h"

namespace lexiweave::simd {

// Set at compile time, so other static initialisers may read it.
constinit const Kernels ssse3Kernels = kernelsWith<Ssse3Steps>("ssse3");

} // namespace lexiweave::simd
#endif
