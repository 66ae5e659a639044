// The byte-at-a-time UTF-8 readers and the byte classes of a program: every
// encoded rune is read, forwards and backwards, as a rune of its own class;
// every other byte string is malformed or a piece of a character exactly as
// the decoder sees it; and bytes of one class step alike from every node.
#include "Regexp/utf8_steps.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "Regexp/exec.h"
#include "tests/regexp/support.h"

namespace regexp::testing {
namespace {

using detail::Utf8Step;
using Kind = detail::Utf8Step::Kind;

// Programs whose classes cut the code space in different ways: a wide
// Unicode class, cuts at every UTF-8 length change, folding orbits that
// cross lengths, scripts next to each other, almost everything, conditions.
const char* const kPatterns[] = {
    "\\p{L}",
    "[\\x{7F}-\\x{80}\\x{7FF}-\\x{800}\\x{FFFF}-\\x{10000}\\x{D7FF}\\x{E000}\\x{10FFFF}]",
    "(?i)\\x{17F}k\\x{212A}\\x{3C3}",
    "\\p{Han}|\\p{Greek}|[\\x{430}-\\x{44F}]|\\x{1F600}",
    "[^\\x{10FFFF}]",
    "\\b.",
    "a",
};

struct Read {
  Kind kind;          // how the last byte read ended
  std::size_t bytes;  // bytes read
  std::uint32_t value;
};

template <class Reader>
Read ReadAll(Reader& reader, const std::string& bytes, bool backwards) {
  std::uint32_t node = detail::BetweenCharacters;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[backwards ? bytes.size() - 1 - i : i]);
    const Utf8Step step = reader.step(node, b);
    if (step.kind != Kind::Node) return {step.kind, i + 1, step.value};
    node = step.value;
  }
  return {Kind::Node, bytes.size(), node};
}

std::string Encode(Rune r) {
  std::string s;
  utf8::AppendRune(s, r);
  return s;
}

TEST(Utf8StepsTest, EveryRuneReadsAsOneOfItsClassBothWays) {
  for (const char* pattern : kPatterns) {
    const auto re = MustCompile(pattern);
    ASSERT_NE(re, nullptr);
    const detail::RuneClasses& classes = detail::SearchPlan::Of(*re).classes();
    detail::Utf8Forward forward(classes);
    detail::Utf8Backward backward(classes);
    int failures = 0;
    // Every rune of the first three lengths, and a sample of the fourth.
    for (Rune r = 0; r <= MaxRune && failures < 5; r += r < 0x10000 ? 1 : 61) {
      if (r >= 0xD800 && r <= 0xDFFF) continue;
      const std::string bytes = Encode(r);
      for (const bool backwards : {false, true}) {
        const Read got =
            backwards ? ReadAll(backward, bytes, true) : ReadAll(forward, bytes, false);
        const bool ok = got.kind == Kind::Rune && got.bytes == bytes.size() &&
                        classes.of(static_cast<Rune>(got.value)) == classes.of(r);
        if (!ok) {
          ++failures;
          ADD_FAILURE() << pattern << ": U+" << std::hex << r << (backwards ? " backwards" : "")
                        << " read as kind " << static_cast<int>(got.kind) << " after " << got.bytes
                        << " bytes, value " << got.value;
        }
      }
    }
  }
}

// Whether the decoder reads `s` as exactly one valid character.
bool OneCharacter(const std::string& s) {
  if (s.size() == 1) return static_cast<unsigned char>(s[0]) < RuneSelf;
  return utf8::DecodeRune(s, 0).width == static_cast<int>(s.size());
}

// Whether some bytes appended to `s` make one valid character of it.
bool BeginsCharacter(const std::string& s) {
  for (const char second : {'\x80', '\x8F', '\x90', '\x9F', '\xA0', '\xBF'}) {
    for (std::size_t extra = 1; s.size() + extra <= 4; ++extra) {
      std::string longer = s;
      longer += s.size() == 1 ? second : '\x80';
      longer.append(extra - 1, '\x80');
      if (OneCharacter(longer)) return true;
    }
  }
  return false;
}

// Whether `s` can be the end of one valid character: up to three
// continuation bytes.
bool EndsCharacter(const std::string& s) {
  if (s.size() > 3) return false;
  for (const char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Every string of one and two bytes, and strings of three and four bytes made
// of the bytes where UTF-8's rules change.
std::vector<std::string> ByteStrings() {
  std::vector<std::string> out;
  for (int a = 0; a < 256; ++a) {
    out.emplace_back(1, static_cast<char>(a));
    for (int b = 0; b < 256; ++b) out.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  for (const unsigned char a : edges) {
    for (const unsigned char b : edges) {
      for (const unsigned char c : edges) {
        const std::string three{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        out.push_back(three);
        for (const unsigned char d : edges) out.push_back(three + static_cast<char>(d));
      }
    }
  }
  return out;
}

TEST(Utf8StepsTest, MalformedExactlyWhereTheDecoderSaysSo) {
  const auto re = MustCompile("\\p{L}|[\\x{80}-\\x{10FFFF}]");
  ASSERT_NE(re, nullptr);
  const detail::RuneClasses& classes = detail::SearchPlan::Of(*re).classes();
  detail::Utf8Forward forward(classes);
  detail::Utf8Backward backward(classes);
  int failures = 0;
  for (const std::string& s : ByteStrings()) {
    if (failures >= 5) break;
    const Read ahead = ReadAll(forward, s, false);
    const Read back = ReadAll(backward, s, true);
    const bool whole = OneCharacter(s);
    const Kind wantAhead = whole ? Kind::Rune : BeginsCharacter(s) ? Kind::Node : Kind::Malformed;
    const Kind wantBack = whole ? Kind::Rune : EndsCharacter(s) ? Kind::Node : Kind::Malformed;
    // A character that ends early is read as such; what follows is the
    // next character's business, so only the kind of the first stop counts.
    const bool earlyRune = !whole && ahead.kind == Kind::Rune && ahead.bytes < s.size();
    const bool aheadOk =
        earlyRune ? OneCharacter(s.substr(0, ahead.bytes)) : ahead.kind == wantAhead;
    const bool earlyBack = !whole && back.kind == Kind::Rune && back.bytes < s.size();
    const bool backOk =
        earlyBack ? OneCharacter(s.substr(s.size() - back.bytes)) : back.kind == wantBack;
    if (!aheadOk || !backOk) {
      ++failures;
      std::string hex;
      for (const char c : s) hex += std::to_string(static_cast<unsigned char>(c)) + " ";
      ADD_FAILURE() << "bytes " << hex << ": forwards kind " << static_cast<int>(ahead.kind)
                    << " after " << ahead.bytes << " (want " << static_cast<int>(wantAhead)
                    << "), backwards kind " << static_cast<int>(back.kind) << " after "
                    << back.bytes << " (want " << static_cast<int>(wantBack) << ")";
    }
  }
}

bool SameStep(const detail::RuneClasses& classes, const Utf8Step& a, const Utf8Step& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == Kind::Node) return a.value == b.value;
  if (a.kind == Kind::Rune) {
    return classes.of(static_cast<Rune>(a.value)) == classes.of(static_cast<Rune>(b.value));
  }
  return true;
}

// From every node met (breadth first, up to a limit), every byte steps as the
// byte that stands for its class does: the same node, a rune of the same
// class, or malformed text.
template <class Reader>
void CheckClassesStepAlike(const char* pattern, const detail::RuneClasses& classes,
                           Reader& reader) {
  const detail::ByteClasses& bytes = classes.bytes();
  std::deque<std::uint32_t> todo{detail::BetweenCharacters};
  std::set<std::uint32_t> seen{detail::BetweenCharacters};
  int failures = 0;
  while (!todo.empty() && seen.size() < 3000 && failures < 5) {
    const std::uint32_t node = todo.front();
    todo.pop_front();
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      const Utf8Step step = reader.step(node, byte);
      const Utf8Step rep = reader.step(node, bytes.representative(bytes.of(byte)));
      if (!SameStep(classes, step, rep)) {
        ++failures;
        ADD_FAILURE() << pattern << ": node " << node << " byte " << b << " steps unlike byte "
                      << int{bytes.representative(bytes.of(byte))};
      }
      if (step.kind == Kind::Node && seen.insert(step.value).second) todo.push_back(step.value);
    }
  }
}

TEST(Utf8StepsTest, BytesOfOneClassStepAlikeFromEveryNode) {
  for (const char* pattern : kPatterns) {
    const auto re = MustCompile(pattern);
    ASSERT_NE(re, nullptr);
    const detail::RuneClasses& classes = detail::SearchPlan::Of(*re).classes();
    detail::Utf8Forward forward(classes);
    detail::Utf8Backward backward(classes);
    CheckClassesStepAlike(pattern, classes, forward);
    CheckClassesStepAlike(pattern, classes, backward);
    EXPECT_LE(classes.bytes().count(), 256U);
  }
}

// Suffixes are shared: a whole script's blocks collapse into a few nodes.
TEST(Utf8StepsTest, WideClassesNeedFewNodes) {
  const auto re = MustCompile("\\p{Han}+");
  ASSERT_NE(re, nullptr);
  const detail::RuneClasses& classes = detail::SearchPlan::Of(*re).classes();
  detail::Utf8Forward forward(classes);
  for (Rune r = 0x4E00; r <= 0x9FFF; ++r) ReadAll(forward, Encode(r), false);
  // The 20,992 runes of the main block pass through 6 lead bytes and 336
  // second bytes; their uniform stretches share nodes.
  EXPECT_LT(forward.nodes(), 40U);
}

}  // namespace
}  // namespace regexp::testing
