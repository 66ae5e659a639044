// The small seam between the engine and the compiler for code that uses
// instructions beyond the build's baseline: the attribute that lets one
// function use AVX2, and whether the processor running the program has it.
#pragma once

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#define VELMORA_X86 1
#endif

// GCC and Clang compile a function for AVX2 only when told so per function;
// MSVC accepts AVX2 intrinsics anywhere. Callers must ask HasAvx2() first.
#if defined(VELMORA_X86) && (defined(__GNUC__) || defined(__clang__))
#define VELMORA_TARGET_AVX2 __attribute__((target("avx2")))
#define VELMORA_HAVE_AVX2_KERNELS 1
#elif defined(VELMORA_X86) && defined(_MSC_VER)
#define VELMORA_TARGET_AVX2
#define VELMORA_HAVE_AVX2_KERNELS 1
#endif

namespace regexp::detail {

// Whether the processor and the system (which must save the wide registers)
// support AVX2; false on other architectures. Answered once per process.
bool HasAvx2();

}  // namespace regexp::detail
