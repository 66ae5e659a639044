// Random small patterns, texts, syntax flags and replacement templates for the
// differential tests, from a seeded generator so that every run with one seed
// sees the same cases; the seed and count come from the environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Regexp/unicode/utf8.h"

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

// The pattern with named groups added around or beside it now and then, for
// templates to refer to: "x" (sometimes twice, so that one name denotes two
// groups that both take part) and "01" (a name that looks like a number).
std::string WithNamedGroups(Rng& rng, std::string pattern);

// A replacement template of up to five pieces: plain text (with non-ASCII
// characters and a byte that is not UTF-8), references by number and by
// name, plain and braced, $$, and malformed references ($ alone, ${, ${},
// ${1 and a "$" before a character that starts no name).
std::string GenerateTemplate(Rng& rng);

// Whether a character may be part of a template reference's name, for the
// characters GenerateTemplate writes: ASCII letters, digits and "_", and
// the letters and digit é, 日, 名 and ٣ (U+0663, a decimal digit). ½, the
// combining acute accent and U+FFFD are none of them.
bool IsTemplateNameRune(Rune r);

// VELMORA_ORACLE_SEED and VELMORA_ORACLE_CASES when set, else the defaults
// given: they let a run see other or more generated cases.
std::uint64_t SeedFromEnvironment(std::uint64_t fallback);
long CasesFromEnvironment(long fallback);

// A pattern or text for failure messages: bytes outside printable ASCII
// as \xHH, so that every byte is visible.
std::string Shown(std::string_view text);

}  // namespace regexp::oracle
