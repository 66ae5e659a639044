// Whether the processor running the program has the instruction sets that
// the prefilter's wide block kernels use. Those kernels live in files of
// their own, compiled for their set, and run only after these checks.
#pragma once

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#define VELMORA_X86 1
#endif

namespace regexp::detail {

// Whether the processor and the system (which must save the wide registers)
// support AVX2; false on other architectures. Answered once per process.
bool HasAvx2();

// The same for AVX-512 Foundation with its byte and word instructions (BW).
bool HasAvx512();

}  // namespace regexp::detail
