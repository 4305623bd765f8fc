#pragma once

// The hot kernels are built twice, for x86-64-v3 (AVX2 and FMA) and for any x86-64, and the loader picks the copy
// the processor can run. Each copy inlines everything it calls, so no code built for one instruction set is
// shared with the other. Multiply-adds are never fused (the engine builds with -ffp-contract=off): both copies
// compute the same bits, and the exact path stays bit-identical to its plain transcription on every machine.
// ThreadSanitizer builds take the baseline copy alone: their instrumented run-time selectors would run before the
// sanitizer's runtime has started, and crash the program at load.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && \
    !defined(TALMO_NO_KERNEL_CLONES) && !defined(__SANITIZE_THREAD__)
#define TALMO_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#else
#define TALMO_KERNEL
#endif
