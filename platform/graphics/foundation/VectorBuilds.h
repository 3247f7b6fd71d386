// How the vectorised loops (the halftone passes, the 1-bit packing) are
// built for the processor they run on.
#pragma once

// On x86-64 a function marked ALSO_BUILT_FOR_AVX2 is also built for AVX2,
// chosen at load time where the processor has it: twice the lanes per step.
// Not under ThreadSanitizer, whose runtime is not ready yet when the loader
// asks which build to use.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define ALSO_BUILT_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define ALSO_BUILT_FOR_AVX2
#endif

// The same for a function that a header declares too: clang wants the
// attribute on every declaration, so with clang it is built once.
#if defined(__clang__)
#define DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2
#else
#define DECLARED_ELSEWHERE_ALSO_BUILT_FOR_AVX2 ALSO_BUILT_FOR_AVX2
#endif
