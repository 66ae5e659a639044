// Reading characters from the machine's inputs: ASCII bytes directly, the
// rest through the UTF-8 decoder; the reader's position bookkeeping; and the
// conditions at a position judged from the characters on both sides.
#include "Regexp/input.h"

#include "Regexp/unicode/utf8.h"

namespace regexp::detail {
EmptyOp EmptyOpContext(Rune r1, Rune r2) {
  EmptyOp op = EmptyNoWordBoundary;
  bool boundary = false;
  if (IsWordChar(r1)) {
    boundary = true;
  } else if (r1 == '\n') {
    op |= EmptyBeginLine;
  } else if (r1 == NoRune) {
    op |= EmptyBeginText | EmptyBeginLine;
  }
  if (IsWordChar(r2)) {
    boundary = !boundary;
  } else if (r2 == '\n') {
    op |= EmptyEndLine;
  } else if (r2 == NoRune) {
    op |= EmptyEndText | EmptyEndLine;
  }
  if (boundary) {
    op &= ~EmptyNoWordBoundary;
    op |= EmptyWordBoundary;
  }
  return op;
}

RuneStep InputMemory::decode(std::size_t at) const {
  const utf8::Decoded d = utf8::DecodeRune(data_, size_, at);
  return {d.rune, d.width};
}

int InputMemory::index(std::string_view prefix, int pos) const {
  const std::string_view rest(reinterpret_cast<const char*>(data_) + pos,
                              size_ - static_cast<std::size_t>(pos));
  const std::size_t found = rest.find(prefix);
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

EmptyOp InputMemory::context(int pos) const {
  const auto at = static_cast<std::size_t>(pos);
  Rune before = NoRune;
  if (at > 0 && at <= size_) {
    before = data_[at - 1] < RuneSelf ? data_[at - 1] : utf8::DecodeLastRune(data_, at).rune;
  }
  return EmptyOpContext(before, step(pos).rune);
}

RuneStep InputReader::step(int pos) {
  if (!atEOT_ && pos != pos_) return {NoRune, 0};
  const RuneReader::Read read = r_->ReadRune();
  // A width that is not positive, or one that would carry the position past
  // what 32-bit positions hold, cannot be stepped over: the text ends there.
  if (read.error || read.width <= 0 || read.width > static_cast<int>(MaxTextSize) - pos_) {
    atEOT_ = true;
    return {NoRune, 0};
  }
  pos_ += read.width;
  return {read.rune, read.width};
}

}  // namespace regexp::detail
