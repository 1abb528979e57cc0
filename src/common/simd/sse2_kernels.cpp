/*
 * Instantiates the shared loops with the SSE2 steps, in builds that have that set.
 */
#include "common/simd/kernel_sets.h"

#ifdef LEXIWEAVE_SSE2_KERNELS
#include "common/simd/kernel_loops.h"
#include "common/simd/sse2_steps.h"

namespace lexiweave::simd {

constinit const Kernels sse2Kernels = kernelsWith<Sse2Steps>("sse2");

} // namespace lexiweave::simd
#endif
