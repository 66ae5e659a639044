// UTF-8 decoding (forwards and backwards), validation and encoding. Only the
// shortest form of a code point up to U+10FFFF, surrogates excluded, is valid;
// any other byte reads as U+FFFD one byte at a time.
#include "Regexp/unicode/utf8.h"

#include "Regexp/unicode/utf8_lead.h"

namespace regexp::utf8 {
namespace {

constexpr Decoded Invalid{RuneError, 1};
constexpr Decoded EndOfText{NoRune, 0};

bool IsEncodable(Rune r) {
  return r >= 0 && r <= MaxRune && !(r >= 0xD800 && r <= 0xDFFF);
}

// Decodes the multi-byte sequence at p; `available` bytes may be read.
Decoded DecodeMultiByte(const unsigned char* p, std::size_t available) {
  const Lead lead = ClassifyLead(p[0]);
  if (lead.length == 0 || available < static_cast<std::size_t>(lead.length)) return Invalid;
  if (p[1] < lead.second_lo || p[1] > lead.second_hi) return Invalid;
  Rune r = p[0] & (0x7F >> lead.length);
  r = (r << 6) | (p[1] & 0x3F);
  for (int i = 2; i < lead.length; ++i) {
    if (!IsContinuation(p[i])) return Invalid;
    r = (r << 6) | (p[i] & 0x3F);
  }
  return {r, lead.length};
}

}  // namespace

Decoded DecodeRune(const unsigned char* text, std::size_t size, std::size_t pos) {
  if (pos >= size) return EndOfText;
  if (text[pos] < RuneSelf) return {text[pos], 1};
  return DecodeMultiByte(text + pos, size - pos);
}

// Steps back over at most three continuation bytes to the byte that could
// start the last sequence, and accepts it only when the forward decoder reads
// exactly the bytes up to `end` from there. A continuation byte can never be
// covered by a sequence that starts before such a start byte, so this gives
// the same characters as decoding the whole text forwards.
Decoded DecodeLastRune(const unsigned char* text, std::size_t end) {
  if (end == 0) return EndOfText;
  const unsigned char last = text[end - 1];
  if (last < RuneSelf) return {last, 1};
  std::size_t start = end - 1;
  const std::size_t limit = end >= 4 ? end - 4 : 0;
  while (start > limit && IsContinuation(text[start])) --start;
  const Decoded d = DecodeMultiByte(text + start, end - start);
  if (d.width != static_cast<int>(end - start) || d.width == 1) return Invalid;
  return d;
}

bool Valid(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (p[pos] < RuneSelf) {
      ++pos;
      continue;
    }
    const Decoded d = DecodeMultiByte(p + pos, text.size() - pos);
    if (d.width == 1) return false;
    pos += static_cast<std::size_t>(d.width);
  }
  return true;
}

int RuneLen(Rune r) {
  if (!IsEncodable(r)) return 3;  // the length of U+FFFD, written instead
  if (r < 0x80) return 1;
  if (r < 0x800) return 2;
  if (r < 0x10000) return 3;
  return 4;
}

void AppendRune(std::string& out, Rune r) {
  if (!IsEncodable(r)) r = RuneError;
  auto byte = [](Rune bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
  switch (RuneLen(r)) {
    case 1:
      out.push_back(byte(r));
      break;
    case 2:
      out.push_back(byte(0xC0 | (r >> 6)));
      out.push_back(byte(0x80 | (r & 0x3F)));
      break;
    case 3:
      out.push_back(byte(0xE0 | (r >> 12)));
      out.push_back(byte(0x80 | ((r >> 6) & 0x3F)));
      out.push_back(byte(0x80 | (r & 0x3F)));
      break;
    default:
      out.push_back(byte(0xF0 | (r >> 18)));
      out.push_back(byte(0x80 | ((r >> 12) & 0x3F)));
      out.push_back(byte(0x80 | ((r >> 6) & 0x3F)));
      out.push_back(byte(0x80 | (r & 0x3F)));
      break;
  }
}

}  // namespace regexp::utf8
