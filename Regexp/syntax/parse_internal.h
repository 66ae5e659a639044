// Pieces the parser's files share: character sets with case folding, the
// readers of backslash escapes and bracket classes, and the size check that
// runs once the tree is built. Internal to the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/syntax/ast.h"
#include "Regexp/syntax/error.h"
#include "Regexp/unicode/unicode.h"
#include "Regexp/unicode/utf8.h"

namespace regexp::detail::parse {

// Largest count a counted repetition may have, and the most copies nested
// counted repetitions may multiply to.
inline constexpr int MaxRepeat = 1000;

// A set of characters under construction: ranges in any order until
// Normalize() sorts and merges them.
class RuneSet {
 public:
  void Add(Rune lo, Rune hi) { ranges_.push_back({lo, hi}); }
  void AddTable(unicode::Table table) {
    for (const unicode::Range& r : table) ranges_.push_back(r);
  }
  void AddSet(const RuneSet& other) {
    ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
  }
  void Normalize();  // ascending, non-overlapping, non-adjacent ranges
  void FoldClose();  // adds every case-equivalent of every member
  void Negate();     // complement within 0..MaxRune

  bool Empty() const { return ranges_.empty(); }
  // The normalized ranges as lo, hi pairs, the form a class node stores.
  std::vector<Rune> Pairs() const;
  const std::vector<unicode::Range>& Ranges() const { return ranges_; }

 private:
  std::vector<unicode::Range> ranges_;
};

// The other members of r's case-folding orbit, r itself excluded.
std::vector<Rune> FoldOrbit(Rune r);

// The smallest member of r's orbit: the one form a case-insensitive literal keeps.
Rune CanonicalFold(Rune r);

// A class written by name (\d, [:alpha:], \pL) as a set: folded first when the
// pattern is case-insensitive, then negated when the name asked for it.
RuneSet NamedClass(RuneSet base, bool negated, bool foldCase);

// The named classes one parse has built, so that a pattern repeating \pL
// under (?i) closes it under folding once, not once per occurrence.
class ClassCache {
 public:
  // The class `name` of the given kind ("p", "posix", "perl"); `build` makes
  // its plain set the first time.
  template <typename Build>
  const RuneSet& Get(std::string_view kind, std::string_view name, bool negated, bool foldCase,
                     Build build) {
    std::string key(kind);
    key += negated ? "^" : "+";
    key += foldCase ? "i:" : ":";
    key += name;
    auto it = sets_.find(key);
    if (it == sets_.end()) {
      it = sets_.emplace(std::move(key), NamedClass(build(), negated, foldCase)).first;
    }
    return it->second;
  }

 private:
  std::map<std::string, RuneSet, std::less<>> sets_;
};

// What a backslash sequence at the current position stands for.
struct Escape {
  enum class Kind { Char, Class, Assertion, Quote };
  Kind kind = Kind::Char;
  Rune rune = 0;                  // Char
  RuneSet set;                    // Class, folded and negated as written
  Op assertion = Op::EmptyMatch;  // Assertion
  std::size_t end = 0;            // byte just past the escape
};

// Reads the escape whose backslash is at `pos`. Inside a bracket class
// assertions and \Q are refused.
std::expected<Escape, Error> ReadEscape(std::string_view pattern, std::size_t pos,
                                        std::uint16_t flags, bool inBracket, ClassCache& cache);

struct BracketClass {
  RuneSet set;  // final: folded, and negated for [^...]
  std::size_t end = 0;
};

// Reads the bracket class whose '[' is at `pos`.
std::expected<BracketClass, Error> ReadBracket(std::string_view pattern, std::size_t pos,
                                               std::uint16_t flags, ClassCache& cache);

// A counted repetition {n}, {n,} or {n,m}; max is -1 for {n,}.
struct Count {
  int min = 0;
  int max = 0;
  std::size_t end = 0;  // byte just past the '}'
};

// Reads the count whose '{' is at `pos`; nothing when the brace opens no
// well-formed count (it is then a literal). Numbers above the limit are
// clamped to limit+1 so that the caller reports them without overflow.
std::optional<Count> ReadCount(std::string_view pattern, std::size_t pos);

// True when the finished tree stays within MaxProgramSize instructions and
// MaxClassRanges class ranges once counted repetitions are written out.
bool FitsSizeLimits(const Node* root);

// Byte just past the UTF-8 character at `pos` (pos itself at the end).
inline std::size_t CharEnd(std::string_view text, std::size_t pos) {
  return pos + static_cast<std::size_t>(utf8::DecodeRune(text, pos).width);
}

inline Error MakeError(ErrorCode code, std::string_view fragment) {
  return Error{code, std::string(fragment)};
}

}  // namespace regexp::detail::parse
