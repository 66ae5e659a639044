// Random small patterns, texts and syntax flags for the differential tests,
// from a seeded generator so that every run with one seed sees the same cases.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace regexp::oracle {

// splitmix64: tiny, fast, and the same sequence on every platform, unlike
// the standard library's distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

// Which engine the generated cases must be meaningful for. Pcre2 leaves out
// what PCRE2 reads differently (the reasons are listed in the PCRE2 test):
// invalid UTF-8 in texts, and quantifiers written directly on an assertion.
enum class Dialect { Velmora, Pcre2 };

// A pattern of at most a few dozen nodes, always valid: characters and
// classes, . ^ $ \A \z \b \B, plain, named, non-capturing and flag groups,
// alternation with empty alternatives, * + ? and counts, greedy or not, and
// the flag setters (?i) (?m) (?s) (?U).
std::string GeneratePattern(Rng& rng, Dialect dialect);

// A text of 0 to 8 characters over a small alphabet that the patterns can
// tell apart: letters of both cases, newline, carriage return, space, digit,
// underscore, characters of two and three bytes with case forms, and (for
// Velmora only) a byte that is not UTF-8.
std::string GenerateText(Rng& rng, Dialect dialect);

// Syntax flags as the tool passes them: Perl, possibly without OneLine,
// possibly with DotNL and FoldCase.
std::uint16_t GenerateFlags(Rng& rng);

// A pattern or text for failure messages: bytes outside printable ASCII
// as \xHH, so that every byte is visible.
std::string Shown(std::string_view text);

}  // namespace regexp::oracle
