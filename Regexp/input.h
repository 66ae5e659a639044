// The kinds of text the matching machine reads: text in memory (a string or a
// byte list) and a character reader, each with the same four operations (step,
// canCheckPrefix, index, context), and the conditions between two characters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Regexp/regexp.h"
#include "Regexp/syntax/prog.h"

namespace regexp::detail {

// A character read at a position and its width in bytes; {NoRune, 0} past
// the end of the text.
struct RuneStep {
  Rune rune;
  int width;
};

// The empty-width conditions that hold between r1 (NoRune at the beginning
// of the text) and r2 (NoRune at the end). Only ASCII letters, digits and
// underscore are word characters; only newline ends a line.
EmptyOp EmptyOpContext(Rune r1, Rune r2);

// Text held in memory as bytes; a string and a byte list read the same way.
class InputMemory {
 public:
  void reset(const unsigned char* data, std::size_t size) {
    data_ = data;
    size_ = size;
  }
  RuneStep step(int pos) const {
    const auto at = static_cast<std::size_t>(pos);
    if (at >= size_) return {NoRune, 0};
    if (data_[at] < RuneSelf) return {data_[at], 1};
    return decode(at);
  }
  bool canCheckPrefix() const { return true; }
  // Offset from pos of the first occurrence of prefix at or after pos; -1
  // when there is none.
  int index(std::string_view prefix, int pos) const;
  EmptyOp context(int pos) const;

 private:
  RuneStep decode(std::size_t at) const;

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

class InputString : public InputMemory {
 public:
  void reset(std::string_view str) {
    InputMemory::reset(reinterpret_cast<const unsigned char*>(str.data()), str.size());
  }
};

// Text delivered one character at a time. Positions count the bytes read so
// far; the reader can only be asked for the character at that count, so any
// other position reads as the end of the text.
class InputReader {
 public:
  void reset(RuneReader& r) {
    r_ = &r;
    atEOT_ = false;
    pos_ = 0;
  }
  RuneStep step(int pos);
  bool canCheckPrefix() const { return false; }
  int index(std::string_view, int) const { return -1; }
  EmptyOp context(int) const { return 0; }

 private:
  RuneReader* r_ = nullptr;
  bool atEOT_ = false;
  int pos_ = 0;
};

}  // namespace regexp::detail
