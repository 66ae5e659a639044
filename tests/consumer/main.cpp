// Compiles one good and one bad pattern through the engine's public header;
// exits 0 only when both give what a caller expects.
#include <cstdio>

#include "Regexp/regexp.h"

int main() {
  const auto good = regexp::FullCompile("(?P<word>\\w+)", regexp::Perl, false);
  const auto bad = regexp::FullCompile("(a", regexp::Perl, false);
  if (!good || (*good)->NumSubexp() != 1 || bad) {
    std::puts("engine did not behave as expected");
    return 1;
  }
  std::puts(bad.error().Text().c_str());
  return 0;
}
