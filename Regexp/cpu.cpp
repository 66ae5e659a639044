// Whether the processor running the program has AVX2: the compiler's
// built-in check on GCC and Clang, cpuid and xgetbv on MSVC.
#include "Regexp/cpu.h"

#if defined(VELMORA_X86) && defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace regexp::detail {
namespace {

bool Detect() {
#if defined(VELMORA_X86) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#elif defined(VELMORA_X86) && defined(_MSC_VER)
  int regs[4];
  __cpuid(regs, 0);
  if (regs[0] < 7) return false;
  __cpuid(regs, 1);
  const bool osSaves = (regs[2] & (1 << 27)) != 0;  // OSXSAVE
  const bool avx = (regs[2] & (1 << 28)) != 0;
  if (!osSaves || !avx) return false;
  // The system must save the SSE and AVX register state on a switch.
  if ((_xgetbv(0) & 0x6) != 0x6) return false;
  __cpuidex(regs, 7, 0);
  return (regs[1] & (1 << 5)) != 0;  // AVX2
#else
  return false;
#endif
}

}  // namespace

bool HasAvx2() {
  static const bool has = Detect();
  return has;
}

}  // namespace regexp::detail
