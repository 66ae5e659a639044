// The instruction program that the compiler produces and the matching
// machine runs, with the facts derived from it (start condition, literal
// prefix) and a readable dump for tests and debugging.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "Regexp/unicode/utf8.h"

namespace regexp::detail {

enum class InstOp : std::uint8_t {
  Alt = 0,            // continue at out (preferred) and at arg
  Capture = 2,        // store the position in slot arg, continue at out
  EmptyWidth = 3,     // continue at out if the EmptyOp set in arg holds
  Match = 4,          // a match ends here
  Fail = 5,           // dead end
  Nop = 6,            // continue at out
  Rune = 7,           // consume a character accepted by runes (and folding)
  Rune1 = 8,          // consume runes[0]
  RuneAny = 9,        // consume any character
  RuneAnyNotNL = 10,  // consume any character but newline
};

// Empty-width conditions, as a bit set in the low 8 bits of an EmptyWidth arg.
using EmptyOp = std::uint8_t;
inline constexpr EmptyOp EmptyBeginLine = 1;
inline constexpr EmptyOp EmptyEndLine = 2;
inline constexpr EmptyOp EmptyBeginText = 4;
inline constexpr EmptyOp EmptyEndText = 8;
inline constexpr EmptyOp EmptyWordBoundary = 16;
inline constexpr EmptyOp EmptyNoWordBoundary = 32;
inline constexpr EmptyOp EmptyImpossible = 0xFF;  // start condition no match can meet

// The runes of an instruction, read like a std::vector<Rune>. Most
// instructions hold one rune (a character) or two (a range), which are kept
// inline, so that compiling a long pattern does not allocate once per
// character; longer lists go to the heap.
class RuneList {
 public:
  using value_type = Rune;
  using iterator = const Rune*;
  using const_iterator = const Rune*;

  RuneList() = default;
  RuneList(std::initializer_list<Rune> runes) { assign(runes.begin(), runes.size()); }
  explicit RuneList(std::span<const Rune> runes) { assign(runes.data(), runes.size()); }
  RuneList(const std::vector<Rune>& runes) { assign(runes.data(), runes.size()); }  // NOLINT
  RuneList(const RuneList& other) { assign(other.data_, other.size_); }
  RuneList(RuneList&& other) noexcept { take(other); }
  RuneList& operator=(const RuneList& other) {
    if (this != &other) {
      release();
      assign(other.data_, other.size_);
    }
    return *this;
  }
  RuneList& operator=(RuneList&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~RuneList() { release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Rune* data() const { return data_; }
  const Rune* begin() const { return data_; }
  const Rune* end() const { return data_ + size_; }
  const Rune& operator[](std::size_t i) const { return data_[i]; }
  const Rune& back() const { return data_[size_ - 1]; }
  operator std::span<const Rune>() const { return {data_, size_}; }      // NOLINT
  operator std::vector<Rune>() const { return {begin(), end()}; }  // NOLINT

  friend bool operator==(const RuneList& a, const RuneList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const RuneList& a, const std::vector<Rune>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr std::size_t InlineRunes = 2;

  void assign(const Rune* runes, std::size_t n) {
    data_ = n <= InlineRunes ? inline_ : new Rune[n];
    std::copy(runes, runes + n, data_);
    size_ = static_cast<std::uint32_t>(n);
  }
  void take(RuneList& other) {
    if (other.data_ == other.inline_) {
      std::copy(other.inline_, other.inline_ + other.size_, inline_);
      data_ = inline_;
    } else {
      data_ = other.data_;
    }
    size_ = other.size_;
    other.data_ = other.inline_;
    other.size_ = 0;
  }
  void release() {
    if (data_ != inline_) delete[] data_;
    data_ = inline_;
    size_ = 0;
  }

  Rune* data_ = inline_;
  std::uint32_t size_ = 0;
  Rune inline_[InlineRunes] = {};
};

struct Inst {
  InstOp op = InstOp::Fail;
  std::uint32_t out = 0;  // next instruction; 0 means none
  std::uint32_t arg = 0;
  RuneList runes;
};

struct Prog {
  std::vector<Inst> inst;  // inst[0] is always Fail
  std::int32_t start = 0;
  std::int32_t numCap = 2;
};

// Whether instruction `i` accepts character `c` (the character-matching rule
// of Rune instructions: a single folded rune, or a list of ranges).
bool MatchRune(const Inst& i, Rune c);

// Whether `op` consumes a character (as opposed to branching, testing a
// condition, recording a position or ending a match).
inline bool Consumes(InstOp op) {
  return op == InstOp::Rune || op == InstOp::Rune1 || op == InstOp::RuneAny ||
         op == InstOp::RuneAnyNotNL;
}

// Whether the consuming instruction `i` accepts character `c`: the one rule
// every executor steps by.
inline bool Accepts(const Inst& i, Rune c) {
  switch (i.op) {
    case InstOp::Rune1:
      return c == i.runes[0];
    case InstOp::RuneAny:
      return true;
    case InstOp::RuneAnyNotNL:
      return c != '\n';
    default:
      return MatchRune(i, c);
  }
}

// Whether r is a word character for \b and \B: ASCII letters, digits and "_".
inline bool IsWordChar(Rune r) {
  return (r >= 'A' && r <= 'Z') || (r >= 'a' && r <= 'z') || (r >= '0' && r <= '9') || r == '_';
}

// The empty-width conditions every match needs at its start; EmptyImpossible
// when no match can start.
EmptyOp StartCondition(const Prog& prog);

struct LiteralPrefixInfo {
  std::string prefix;  // UTF-8
  bool complete = false;
};
LiteralPrefixInfo ComputeLiteralPrefix(const Prog& prog);

// One instruction per line: "index kind out arg runes", the start marked.
std::string Dump(const Prog& prog);

}  // namespace regexp::detail
