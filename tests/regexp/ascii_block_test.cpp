// The block test of a class's ASCII members against the members one byte at
// a time: for member sets read as plain ranges, as letters of both cases
// tested once, and as a mix of the two, every window of a text that holds
// every byte value gives the same counts as a byte-by-byte reading.
#include "Regexp/ascii_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace regexp::detail {
namespace {

using Members = std::array<bool, 128>;

Members Of(const std::function<bool(int)>& member) {
  Members m{};
  for (int b = 0; b < 128; ++b) m[static_cast<std::size_t>(b)] = member(b);
  return m;
}

bool Between(int b, char lo, char hi) {
  return b >= lo && b <= hi;
}

// The given lower-case letters and their capitals.
Members BothCases(std::string_view lower) {
  return Of([lower](int b) { return Between(b | 0x20, 'a', 'z') && lower.contains(b | 0x20); });
}

// Every byte value, then runs of letters of both cases, digits and spaces
// such as words in prose, then every byte value again backwards.
std::vector<unsigned char> Text() {
  std::vector<unsigned char> text;
  for (int b = 0; b < 256; ++b) text.push_back(static_cast<unsigned char>(b));
  const std::string words = "Hello World_42 aZ zA @[`{ \t\n ABCxyz 0123456789 __ mMnN ";
  for (int i = 0; i < 4; ++i) text.insert(text.end(), words.begin(), words.end());
  for (int b = 255; b >= 0; --b) text.push_back(static_cast<unsigned char>(b));
  return text;
}

TEST(AsciiBlockTest, CountsAgreeWithTheMembersByteByByte) {
  const struct {
    const char* name;
    Members members;
    bool usable;  // at most six ranges, read one way or the other
  } rows[] = {
      {"\\w", Of([](int b) {
         return Between(b, '0', '9') || Between(b, 'A', 'Z') || Between(b, 'a', 'z') || b == '_';
       }),
       true},
      {"[A-Za-z]", Of([](int b) { return Between(b, 'A', 'Z') || Between(b, 'a', 'z'); }), true},
      {"[a-z]", Of([](int b) { return Between(b, 'a', 'z'); }), true},
      {"[B-Ya-z]", Of([](int b) { return Between(b, 'B', 'Y') || Between(b, 'a', 'z'); }), true},
      {"[A-Z@\\[`{]", Of([](int b) { return Between(b, '@', '[') || b == '`' || b == '{'; }),
       true},
      {"\\s", Of([](int b) { return Between(b, '\t', '\r') || b == ' '; }), true},
      {"[^a-z]", Of([](int b) { return !Between(b, 'a', 'z'); }), true},
      // Seven letters in both cases: fourteen ranges as bytes, seven once
      // folded; too many either way.
      {"[aAcCeEgGiIkKmM]", BothCases("acegikm"), false},
      // Six letters in both cases: usable only folded.
      {"[aAcCeEgGiIkK]", BothCases("acegik"), true},
      // Letters in one case only stay plain ranges.
      {"[ACEGIKM]", Of([](int b) { return std::string_view("ACEGIKM").contains(b); }), false},
      {"none", Of([](int) { return false; }), true},
  };
  const std::vector<unsigned char> text = Text();
  for (const auto& row : rows) {
    const AsciiBlock block(row.members);
#ifdef VELMORA_ASCII_BLOCK
    ASSERT_EQ(block.usable(), row.usable) << row.name;
#endif
    if (!block.usable()) continue;
    const auto member = [&](unsigned char b) {
      return b < 128 && row.members[static_cast<std::size_t>(b)];
    };
    for (std::size_t at = 0; at + AsciiBlock::Width <= text.size(); ++at) {
      const unsigned char* s = text.data() + at;
      int leading = 0;
      while (leading < AsciiBlock::Width && member(s[leading])) ++leading;
      int before = 0;
      while (before < AsciiBlock::Width && !member(s[before])) ++before;
      int beforeBeyond = 0;
      while (beforeBeyond < AsciiBlock::Width && !member(s[beforeBeyond]) &&
             s[beforeBeyond] < 128) {
        ++beforeBeyond;
      }
      ASSERT_EQ(block.leading(s), leading) << row.name << " at " << at;
      ASSERT_EQ(block.before(s, false), before) << row.name << " at " << at;
      ASSERT_EQ(block.before(s, true), beforeBeyond) << row.name << " at " << at;
    }
  }
}

}  // namespace
}  // namespace regexp::detail
