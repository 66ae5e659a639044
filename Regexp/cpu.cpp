// Whether the processor running the program has AVX2 or AVX-512: the
// compiler's built-in checks on GCC and Clang (which include the system's
// support for the registers), cpuid and xgetbv on MSVC.
#include "Regexp/cpu.h"

#if defined(VELMORA_X86) && defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace regexp::detail {
namespace {

struct Features {
  bool avx2 = false;
  bool avx512 = false;
};

Features Detect() {
  Features f;
#if defined(VELMORA_X86) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  f.avx2 = __builtin_cpu_supports("avx2") != 0;
  f.avx512 = __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
#elif defined(VELMORA_X86) && defined(_MSC_VER)
  int regs[4];
  __cpuid(regs, 0);
  if (regs[0] < 7) return f;
  __cpuid(regs, 1);
  const bool osSaves = (regs[2] & (1 << 27)) != 0;  // OSXSAVE
  const bool avx = (regs[2] & (1 << 28)) != 0;
  if (!osSaves || !avx) return f;
  // The system must save the SSE and AVX register state on a switch, and
  // for AVX-512 the mask and upper vector registers too.
  const unsigned long long saved = _xgetbv(0);
  if ((saved & 0x6) != 0x6) return f;
  __cpuidex(regs, 7, 0);
  f.avx2 = (regs[1] & (1 << 5)) != 0;
  const bool avx512 = (regs[1] & (1 << 16)) != 0 && (regs[1] & (1 << 30)) != 0;  // F, BW
  f.avx512 = f.avx2 && avx512 && (saved & 0xE6) == 0xE6;
#endif
  return f;
}

const Features& Processor() {
  static const Features features = Detect();
  return features;
}

}  // namespace

bool HasAvx2() {
  return Processor().avx2;
}

bool HasAvx512() {
  return Processor().avx512;
}

}  // namespace regexp::detail
