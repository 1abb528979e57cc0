#pragma once

#include "common/simd/kernels.h"

// Which sets this build has. SSE2 wherever the compiler targets it (every
// x86-64); SSSE3 and AVX-512 beside it where the compiler builds single
// functions for them, asked of the processor at run time. A build with LEXIWEAVE_SIMD OFF
// has the plain set alone.
#if !defined(LEXIWEAVE_PLAIN_ONLY) && (defined(__SSE2__) || defined(_M_X64))
#define LEXIWEAVE_SSE2_KERNELS 1
#if defined(__GNUC__)
#define LEXIWEAVE_SSSE3_KERNELS 1
#define LEXIWEAVE_AVX512_KERNELS 1
#endif
#endif

namespace lexiweave::simd {

extern const Kernels plainKernels;
#ifdef LEXIWEAVE_SSE2_KERNELS
extern const Kernels sse2Kernels;
#endif
#ifdef LEXIWEAVE_SSSE3_KERNELS
extern const Kernels ssse3Kernels;
#endif
#ifdef LEXIWEAVE_AVX512_KERNELS
extern const Kernels avx512Kernels;
#endif

} // namespace lexiweave::simd
