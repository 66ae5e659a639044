// Velmora's regular-expression engine: linear-time matching (no
// backtracking, so no pattern can make a search take more than time
// proportional to text length times program size). Perl-like syntax without
// back-references or look-around. Everything public lives in namespace regexp.
//
// Limits: nesting deeper than 1000 groups, repetitions or alternations gives
// "expression nests too deeply"; a program of more than 1,000,000
// instructions, or classes holding more than 1,000,000 ranges in all (both
// counted after counted repetitions are written out), gives "expression too
// large". Both report the whole pattern as fragment.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/syntax/error.h"
#include "Regexp/syntax/prog.h"

namespace regexp {

// Syntax flags.
inline constexpr std::uint16_t FoldCase = 1;        // case-insensitive
inline constexpr std::uint16_t ClassNL = 4;         // [^a] may match newline
inline constexpr std::uint16_t DotNL = 8;           // . matches newline
inline constexpr std::uint16_t OneLine = 16;        // ^ and $ only at text ends
inline constexpr std::uint16_t PerlX = 64;          // Perl extensions
inline constexpr std::uint16_t UnicodeGroups = 128; // \p{Greek}
inline constexpr std::uint16_t Perl = ClassNL | OneLine | PerlX | UnicodeGroups;  // 212

// Texts longer than this many bytes cannot be searched, since positions are
// 32-bit: every operation reports no match for them without reading them.
inline constexpr std::size_t MaxTextSize = 0x7FFFFFFF;

// A source of characters read one at a time, for matching a text that is not
// in memory as a whole. Positions reported for a reader count the bytes it
// has delivered since the search began.
class RuneReader {
 public:
  struct Read {
    Rune rune;   // the character; ignored when error is set
    int width;   // its size in bytes
    bool error;  // end of text or a failure: the text ends here
  };
  virtual ~RuneReader() = default;
  virtual Read ReadRune() = 0;
};

// A RuneReader over a UTF-8 string; a byte that starts no valid sequence
// reads as U+FFFD of width 1.
class StringReader final : public RuneReader {
 public:
  explicit StringReader(std::string_view text) : text_(text) {}
  Read ReadRune() override;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

namespace detail {
class Machine;
}

class Regexp;

// Compiles `pattern` under `flags`; `longest` selects leftmost-longest
// matching instead of leftmost-first.
std::expected<std::shared_ptr<Regexp>, Error> FullCompile(std::string_view pattern,
                                                          std::uint16_t flags, bool longest);

// A compiled expression. Immutable once built, apart from Longest() and the
// machine cache; any number of threads may match with one Regexp at once.
class Regexp {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Only FullCompile can name the key, so only it makes records.
  explicit Regexp(Key);
  ~Regexp();
  Regexp(const Regexp&) = delete;
  Regexp& operator=(const Regexp&) = delete;

  const std::string& String() const { return expr_; }  // the pattern as passed
  void Longest() { longest_ = true; }  // switch to leftmost-longest; call before sharing
  int NumSubexp() const { return numSubexp_; }
  const std::vector<std::string>& SubexpNames() const { return subexpNames_; }
  // The literal text every match starts with, and whether it is a whole match.
  std::pair<std::string, bool> LiteralPrefix() const { return {prefix_, prefixComplete_}; }

  // Whether the pattern matches anywhere in the text.
  bool MatchString(std::string_view s) const;
  bool Match(std::span<const std::uint8_t> b) const;
  bool MatchReader(RuneReader& r) const;

  // Engine internals, read by the matching machine and by tests.
  const detail::Prog& prog() const { return prog_; }
  detail::EmptyOp cond() const { return cond_; }
  bool longest() const { return longest_; }
  const std::string& prefixBytes() const { return prefix_; }
  Rune prefixRune() const { return prefixRune_; }

  // The machine cache: get() hands out an idle machine (making one when the
  // cache is empty), put() returns it for reuse.
  std::unique_ptr<detail::Machine> get() const;
  void put(std::unique_ptr<detail::Machine> m) const;

 private:
  friend std::expected<std::shared_ptr<Regexp>, Error> FullCompile(std::string_view,
                                                                   std::uint16_t, bool);

  std::string expr_;
  detail::Prog prog_;
  std::string prefix_;
  bool prefixComplete_ = false;
  Rune prefixRune_ = 0;
  detail::EmptyOp cond_ = 0;
  int numSubexp_ = 0;
  std::vector<std::string> subexpNames_;
  bool longest_ = false;
  mutable std::mutex mu_;
  mutable std::vector<std::unique_ptr<detail::Machine>> machine_;
};

}  // namespace regexp
