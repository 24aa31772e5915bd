#pragma once
// Attributes for the few loops that carry the heavy passes over a waveform.
//   BRIMVALE_SIMD_CLONES: the function is built for AVX2 as well, and the faster build is picked
//     when the program loads (GCC on x86-64). Not under a sanitizer: that choice is made before
//     the sanitizer's run time is ready.
//   BRIMVALE_SIMD_LOOPS: the function's loops are vectorised even where the cheap cost model of
//     -O2 would leave them scalar (GCC).
// Neither changes a result: no fused multiply-add is enabled.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRIMVALE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRIMVALE_SANITIZED 1
#endif
#endif

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(BRIMVALE_SANITIZED)
#define BRIMVALE_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BRIMVALE_SIMD_CLONES
#endif

#if defined(__GNUC__) && !defined(__clang__)
#define BRIMVALE_SIMD_LOOPS __attribute__((optimize("vect-cost-model=dynamic")))
#else
#define BRIMVALE_SIMD_LOOPS
#endif
