// What a UTF-8 lead byte promises, shared by the decoder and the DFA's
// byte-at-a-time readers so that both accept exactly the same sequences.
#pragma once

namespace regexp::utf8 {

// The sequence length (0: the byte starts no sequence) and the range the
// second byte must fall in. The narrowed second-byte ranges are what rule out
// overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4).
struct Lead {
  int length;
  unsigned char second_lo;
  unsigned char second_hi;
};

constexpr Lead ClassifyLead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

constexpr bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace regexp::utf8
