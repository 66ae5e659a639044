// Tests of the UTF-8 decoder and encoder: valid forms and their boundaries,
// every class of invalid input, backward decoding agreeing with forward
// decoding, and the encoder round trip.
#include "Regexp/unicode/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace regexp::utf8 {
namespace {

// Tests decoding in both directions, validation and encoding with hand-picked byte strings, random
// bytes and a full sweep of the code space. The convention behind the checks is that malformed
// input reads as RuneError with width 1, while the end of the text gives NoRune with width 0. A
// genuine U+FFFD in the text has width 3, so it takes rune and width together to recognise an
// error. Bytes builds the inputs from integers and keeps zero bytes, and Hex makes them readable
// in failure messages.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string Hex(std::string_view s) {
  std::string out;
  // The unsigned type matters: as a negative char, a byte such as 0xE4 would shift to a negative
  // index. Here it gives digits 14 and 4, printed as E4.
  for (unsigned char c : s) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

struct ValidCase {
  std::string bytes;
  Rune rune;
};

// The list is built on the first call and then shared. Its runes sit on both sides of each change
// of length (0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and 0x10000) and of the surrogate gap (0xD7FF
// and 0xE000).
const std::vector<ValidCase>& ValidCases() {
  static const std::vector<ValidCase> cases = {
      {Bytes({0x00}), 0x0000},
      {"A", 0x41},
      {Bytes({0x7F}), 0x7F},
      {Bytes({0xC2, 0x80}), 0x80},
      {Bytes({0xC3, 0xA9}), 0xE9},
      {Bytes({0xDF, 0xBF}), 0x7FF},
      {Bytes({0xE0, 0xA0, 0x80}), 0x800},
      {"\u4E2D", 0x4E2D},
      {Bytes({0xED, 0x9F, 0xBF}), 0xD7FF},
      {Bytes({0xEE, 0x80, 0x80}), 0xE000},
      {Bytes({0xEF, 0xBF, 0xBD}), 0xFFFD},
      {Bytes({0xEF, 0xBF, 0xBF}), 0xFFFF},
      {Bytes({0xF0, 0x90, 0x80, 0x80}), 0x10000},
      {"\U0001F600", 0x1F600},
      {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), 0x10FFFF},
  };
  return cases;
}

TEST(Utf8Test, DecodesValidSequencesBothWays) {
  for (const auto& c : ValidCases()) {
    SCOPED_TRACE(Hex(c.bytes));
    const int width = static_cast<int>(c.bytes.size());
    const Decoded forward = DecodeRune(c.bytes, 0);
    EXPECT_EQ(forward.rune, c.rune);
    EXPECT_EQ(forward.width, width);
    // The second argument is the offset just past the character to read, not the offset of its
    // last byte.
    const Decoded backward = DecodeLastRune(c.bytes, c.bytes.size());
    EXPECT_EQ(backward.rune, c.rune);
    EXPECT_EQ(backward.width, width);
    EXPECT_TRUE(Valid(c.bytes));
    // Surrounded by ASCII, the sequence still decodes whole from both sides.
    const std::string framed = "x" + c.bytes + "y";
    // Offset 1 skips the x, and an end of size() - 1 leaves out the y. For a three-byte sequence
    // the framed text has 5 bytes, and the backward read ends at 4.
    EXPECT_EQ(DecodeRune(framed, 1).rune, c.rune);
    EXPECT_EQ(DecodeLastRune(framed, framed.size() - 1).rune, c.rune);
    EXPECT_EQ(DecodeLastRune(framed, framed.size() - 1).width, width);
  }
}

TEST(Utf8Test, InvalidSequencesReadAsReplacementOneByteAtATime) {
  // The overlong and out-of-range rows have well-formed bit patterns and fail on their value: E0
  // 9F BF would be 0x7FF, which fits in two bytes, F0 8F BF BF would be 0xFFFF, ED A0 80 is the
  // surrogate 0xD800, and F4 90 80 80 would be 0x110000.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"stray continuation", Bytes({0x80})},
      {"stray last continuation", Bytes({0xBF})},
      {"overlong 2-byte C0", Bytes({0xC0, 0x80})},
      {"overlong 2-byte C1", Bytes({0xC1, 0xBF})},
      {"overlong 3-byte", Bytes({0xE0, 0x9F, 0xBF})},
      {"overlong 4-byte", Bytes({0xF0, 0x8F, 0xBF, 0xBF})},
      {"surrogate D800", Bytes({0xED, 0xA0, 0x80})},
      {"surrogate DFFF", Bytes({0xED, 0xBF, 0xBF})},
      {"past U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80})},
      {"F5 lead", Bytes({0xF5, 0x80, 0x80, 0x80})},
      {"FF byte", Bytes({0xFF})},
      {"FE byte", Bytes({0xFE})},
      {"truncated 2-byte", Bytes({0xC3})},
      {"truncated 3-byte", Bytes({0xE4, 0xB8})},
      {"truncated 4-byte", Bytes({0xF0, 0x9F, 0x98})},
      {"lead then ASCII", Bytes({0xE4, 0x41, 0x42})},
      {"3-byte bad third", Bytes({0xE4, 0xB8, 0x41})},
      {"4-byte bad fourth", Bytes({0xF0, 0x9F, 0x98, 0xC3})},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(std::string(name) + ": " + Hex(bytes));
    const Decoded forward = DecodeRune(bytes, 0);
    EXPECT_EQ(forward.rune, RuneError);
    EXPECT_EQ(forward.width, 1);
    EXPECT_FALSE(Valid(bytes));
    // The whole text must not decode backwards into one character either.
    const Decoded backward = DecodeLastRune(bytes, bytes.size());
    EXPECT_EQ(backward.width, 1);
    // A malformed text may still end in a good ASCII character: E4 41 42 reads backwards as 0x42
    // with width 1, so the error rune is expected just for a last byte of 0x80 or more.
    if (static_cast<unsigned char>(bytes.back()) >= 0x80) {
      EXPECT_EQ(backward.rune, RuneError);
    }
  }
}

TEST(Utf8Test, EndOfTextGivesNoRune) {
  const std::string text = "ab";
  EXPECT_EQ(DecodeRune(text, 2).rune, NoRune);
  EXPECT_EQ(DecodeRune(text, 2).width, 0);
  // A position beyond the end behaves like the end itself. Width 0 means that a reading loop can't
  // advance there, so it has to test its position first, as ForwardRead does.
  EXPECT_EQ(DecodeRune(text, 7).width, 0);
  EXPECT_EQ(DecodeLastRune(text, 0).rune, NoRune);
  EXPECT_EQ(DecodeLastRune(text, 0).width, 0);
  EXPECT_EQ(DecodeRune(std::string_view(), 0).rune, NoRune);
  EXPECT_TRUE(Valid(""));
}

TEST(Utf8Test, DecodingStopsAtTheGivenSize) {
  // The sequence is whole in memory, but the text ends after its first byte.
  const std::string bytes = "\u4E2D";
  // The size of 2 keeps E4 B8 and hides the final AD, which the decoder must not use although it
  // lies in the same buffer.
  const Decoded cut = DecodeRune(reinterpret_cast<const unsigned char*>(bytes.data()), 2, 0);
  EXPECT_EQ(cut.rune, RuneError);
  EXPECT_EQ(cut.width, 1);
  const Decoded tail = DecodeLastRune(bytes, 2);
  EXPECT_EQ(tail.rune, RuneError);
  EXPECT_EQ(tail.width, 1);
}

TEST(Utf8Test, BackwardsLooksAtMostFourBytes) {
  // Five continuation bytes after a lead: no sequence ends at the last one.
  const std::string bytes = Bytes({0xF0, 0x9F, 0x98, 0x80, 0x80});
  // The last four bytes are 9F 98 80 80, which hold no lead byte, so the final 80 stands alone.
  // Ending at 4 instead covers F0 9F 98 80, a whole character.
  const Decoded d = DecodeLastRune(bytes, bytes.size());
  EXPECT_EQ(d.rune, RuneError);
  EXPECT_EQ(d.width, 1);
  EXPECT_EQ(DecodeLastRune(bytes, 4).rune, 0x1F600);
}

// The characters of `text` read from the front, and read from the back and
// reversed, as (rune, width) pairs.
std::vector<std::pair<Rune, int>> ForwardRead(std::string_view text) {
  std::vector<std::pair<Rune, int>> out;
  // The loop has no step of its own: it ends because each read inside the text has a width of at
  // least 1.
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = DecodeRune(text, pos);
    out.emplace_back(d.rune, d.width);
    pos += static_cast<std::size_t>(d.width);
  }
  return out;
}

std::vector<std::pair<Rune, int>> BackwardRead(std::string_view text) {
  std::vector<std::pair<Rune, int>> out;
  for (std::size_t end = text.size(); end > 0;) {
    const Decoded d = DecodeLastRune(text, end);
    out.emplace_back(d.rune, d.width);
    // The width must not exceed end, or the unsigned subtraction would wrap round and the loop
    // would run on.
    end -= static_cast<std::size_t>(d.width);
  }
  // Characters were collected last to first; reversing them lets the result be compared directly
  // with ForwardRead.
  std::ranges::reverse(out);
  return out;
}

TEST(Utf8Test, BackwardReadingAgreesWithForwardOnRandomBytes) {
  // Bytes drawn mostly from the interesting lead and continuation values, so
  // valid sequences, near misses and stray bytes all occur often.
  const std::vector<int> alphabet = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                     0xC2, 0xDF, 0xE0, 0xE4, 0xED, 0xEF, 0xF0, 0xF3, 0xF4,
                                     0xF5, 0xFF};
  // The fixed seed repeats the same texts on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  int multi_byte_seen = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text.push_back(static_cast<char>(alphabet[pick(rng)]));
    const auto forward = ForwardRead(text);
    ASSERT_EQ(forward, BackwardRead(text)) << Hex(text);
    // Valid must be true exactly when no read is an error. Testing the rune alone would wrongly
    // reject a text that contains an encoded U+FFFD.
    ASSERT_EQ(Valid(text), std::ranges::none_of(forward, [](const auto& rw) {
                return rw.first == RuneError && rw.second == 1;
              })) << Hex(text);
    multi_byte_seen += static_cast<int>(std::ranges::count_if(forward, [](const auto& rw) {
      return rw.second > 1;
    }));
  }
  EXPECT_GT(multi_byte_seen, 1000);  // the alphabet really produces valid sequences
}

TEST(Utf8Test, AppendRuneRoundTripsEveryScalarValue) {
  for (Rune r = 0; r <= MaxRune; ++r) {
    // Surrogates can't make the round trip, because AppendRune writes the replacement EF BF BD for
    // them.
    if (r >= 0xD800 && r <= 0xDFFF) continue;
    std::string s;
    AppendRune(s, r);
    ASSERT_EQ(static_cast<int>(s.size()), RuneLen(r)) << r;
    const Decoded d = DecodeRune(s, 0);
    ASSERT_EQ(d.rune, r);
    ASSERT_EQ(d.width, RuneLen(r)) << r;
  }
}

TEST(Utf8Test, EncodingLengthsAndReplacements) {
  // Values that can't be encoded, namely surrogates, 0x110000 and -1, become the three bytes of
  // U+FFFD, and RuneLen must report 3 for them so that it agrees with what AppendRune writes.
  const std::vector<std::pair<Rune, std::string>> cases = {
      {0x7F, Bytes({0x7F})},
      {0x80, Bytes({0xC2, 0x80})},
      {0x7FF, Bytes({0xDF, 0xBF})},
      {0x800, Bytes({0xE0, 0xA0, 0x80})},
      {0xFFFF, Bytes({0xEF, 0xBF, 0xBF})},
      {0x10000, Bytes({0xF0, 0x90, 0x80, 0x80})},
      {0x10FFFF, Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
      {0x110000, Bytes({0xEF, 0xBF, 0xBD})},
      {0xD800, Bytes({0xEF, 0xBF, 0xBD})},
      {0xDFFF, Bytes({0xEF, 0xBF, 0xBD})},
      {-1, Bytes({0xEF, 0xBF, 0xBD})},
  };
  for (const auto& [rune, bytes] : cases) {
    // The text already there shows that AppendRune adds to the string and doesn't overwrite it.
    std::string out = "pre";
    AppendRune(out, rune);
    EXPECT_EQ(out, "pre" + bytes) << rune;
    EXPECT_EQ(RuneLen(rune), static_cast<int>(bytes.size())) << rune;
  }
}

}  // namespace
}  // namespace regexp::utf8
