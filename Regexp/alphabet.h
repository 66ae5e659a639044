// The alphabets a program's DFA reads: rune classes (runes that no instruction
// of the program tells apart) and byte classes (bytes that no step of reading
// UTF-8 text for that program tells apart), each mapped by one table look-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Regexp/syntax/prog.h"

namespace regexp::detail {

// The rune space cut into classes of runes that no instruction of the program
// tells apart. The cuts are the bounds of every consuming instruction's ranges
// (a case-folded rune contributes each rune of its orbit); when the program has
// empty-width conditions, newline and the word characters get classes of their
// own too, since the conditions around a character depend on whether it is one
// of them. The byte classes of the same program are derived from these cuts.
class RuneClasses;

// The 256 byte values cut into classes that behave alike at every step of
// reading the program's text as UTF-8, forwards and backwards: ASCII bytes by
// their rune class; lead bytes by the sequence length and second-byte range
// they promise (C0-C1 and F5-FF promise none) and by the rune classes their
// sequences reach; continuation bytes by the second-byte ranges validation
// needs (80-8F, 90-9F, A0-BF) and by the digits at which rune classes change.
class ByteClasses {
 public:
  ByteClasses() = default;
  explicit ByteClasses(const RuneClasses& runes);

  std::size_t count() const { return count_; }
  std::uint8_t of(unsigned char b) const { return map_[b]; }
  const std::array<std::uint8_t, 256>& map() const { return map_; }
  // The smallest byte of class `cls`, which stands for all of them.
  unsigned char representative(std::uint32_t cls) const { return first_[cls]; }

 private:
  std::array<std::uint8_t, 256> map_{};
  std::array<unsigned char, 256> first_{};
  std::size_t count_ = 0;
};

class RuneClasses {
 public:
  explicit RuneClasses(const Prog& prog);

  std::size_t count() const { return starts_.size() + 1; }
  std::uint32_t ascii(unsigned char b) const { return ascii_[b]; }  // b < 0x80
  std::uint32_t of(Rune r) const;                                   // 0 <= r <= MaxRune
  // First rune of every class but the first, ascending.
  const std::vector<Rune>& starts() const { return starts_; }
  // The first rune of class `cls`, which stands for all of them.
  Rune first(std::uint32_t cls) const { return cls == 0 ? 0 : starts_[cls - 1]; }
  const ByteClasses& bytes() const { return bytes_; }

 private:
  std::array<std::uint32_t, 128> ascii_{};
  std::vector<Rune> starts_;
  ByteClasses bytes_;
};

}  // namespace regexp::detail
