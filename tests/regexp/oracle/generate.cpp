// The case generator of the differential tests: patterns are built as text
// from random pieces, nesting at most kMaxDepth levels, and texts from a
// weighted alphabet.
#include "tests/regexp/oracle/generate.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Regexp/regexp.h"

namespace regexp::oracle {
namespace {

constexpr int kMaxDepth = 3;

// How a piece may be combined: an Atom takes a quantifier as it is, a
// Sequence can be concatenated but needs (?:) before a quantifier, an
// Alternation needs a group for both, and an Assertion is an atom that
// PCRE2 will not quantify directly.
enum class Kind { Atom, Assertion, Sequence, Alternation };

struct Piece {
  std::string text;
  Kind kind;
};

constexpr std::array<std::string_view, 10> kLiterals = {"a", "b", "a",        "b",   "A",
                                                        "k", "s", "\xC3\xA9", "\\n", " "};
constexpr std::array<std::string_view, 16> kClasses = {
    ".",   "[ab]", "[^a]",        "[a-c]",        "[^\\n]", "\\w",  "\\W",        "\\s",
    "\\S", "\\d",  "[[:upper:]]", "[[:^alpha:]]", "\\pL",   "\\PL", "[\\x{e9}a]", "[k-s]"};
constexpr std::array<std::string_view, 6> kAssertions = {"^", "$", "\\A", "\\z", "\\b", "\\B"};
constexpr std::array<std::string_view, 11> kQuantifiers = {
    "*", "+", "?", "{0}", "{1}", "{2}", "{0,1}", "{1,2}", "{0,2}", "{2,}", "{1,3}"};
constexpr std::array<std::string_view, 8> kFlagGroups = {
    "(?i:", "(?s:", "(?m:", "(?U:", "(?-i:", "(?i-s:", "(?-m:", "(?sm:"};
constexpr std::array<std::string_view, 6> kFlagSetters = {"(?i)", "(?m)",  "(?s)",
                                                          "(?U)", "(?-i)", "(?-m)"};

template <std::size_t N>
std::string_view Pick(Rng& rng, const std::array<std::string_view, N>& items) {
  return items[static_cast<std::size_t>(rng.Below(static_cast<int>(N)))];
}

class PatternGenerator {
 public:
  PatternGenerator(Rng& rng, Dialect dialect) : rng_(rng), dialect_(dialect) {}

  std::string Pattern() {
    Piece top = Any(kMaxDepth);
    return top.text;
  }

 private:
  // Recursion is bounded by depth, which starts at kMaxDepth.
  Piece Any(int depth) {
    const int roll = rng_.Below(100);
    if (depth == 0 || roll < 35) return Atom();
    if (roll < 57) return Sequence(depth);
    if (roll < 69) return Alternation(depth);
    if (roll < 85) return Group(depth);
    return Repetition(depth);
  }

  Piece Atom() {
    const int roll = rng_.Below(100);
    if (roll < 45) return {std::string(Pick(rng_, kLiterals)), Kind::Atom};
    if (roll < 52) return {"ab", Kind::Sequence};
    if (roll < 80) return {std::string(Pick(rng_, kClasses)), Kind::Atom};
    return {std::string(Pick(rng_, kAssertions)), Kind::Assertion};
  }

  Piece Sequence(int depth) {
    const int count = 2 + rng_.Below(2);
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (rng_.OneIn(10)) text += Pick(rng_, kFlagSetters);
      Piece part = Any(depth - 1);
      text += part.kind == Kind::Alternation ? Grouped(part.text) : part.text;
    }
    return {text, Kind::Sequence};
  }

  Piece Alternation(int depth) {
    const int count = 2 + rng_.Below(2);
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += '|';
      if (rng_.OneIn(6)) continue;  // an empty alternative
      text += Any(depth - 1).text;
    }
    return {text, Kind::Alternation};
  }

  Piece Group(int depth) {
    const std::string body = rng_.OneIn(15) ? std::string() : Any(depth - 1).text;
    const int roll = rng_.Below(100);
    if (roll < 45) {
      ++groups_;
      return {"(" + body + ")", Kind::Atom};
    }
    if (roll < 60) {
      ++groups_;
      return {"(?P<g" + std::to_string(groups_) + ">" + body + ")", Kind::Atom};
    }
    if (roll < 80) return {"(?:" + body + ")", Kind::Atom};
    return {std::string(Pick(rng_, kFlagGroups)) + body + ")", Kind::Atom};
  }

  Piece Repetition(int depth) {
    Piece operand = Any(depth - 1);
    std::string text = operand.text;
    const bool direct = operand.kind == Kind::Atom ||
                        (operand.kind == Kind::Assertion && dialect_ == Dialect::Velmora);
    if (!direct) text = "(?:" + text + ")";
    text += Pick(rng_, kQuantifiers);
    if (rng_.OneIn(3)) text += '?';
    return {text, Kind::Sequence};
  }

  std::string Grouped(const std::string& text) {
    if (rng_.OneIn(2)) return "(?:" + text + ")";
    ++groups_;
    return "(" + text + ")";
  }

  Rng& rng_;
  Dialect dialect_;
  int groups_ = 0;
};

// Weighted: 'a' and 'b' are the common case, so that patterns match often.
constexpr std::array<std::string_view, 22> kTextChars = {"a",
                                                         "a",
                                                         "a",
                                                         "a",
                                                         "a",
                                                         "b",
                                                         "b",
                                                         "b",
                                                         "A",
                                                         "A",
                                                         "k",
                                                         "s",
                                                         "\n",
                                                         "\n",
                                                         " ",
                                                         "1",
                                                         "_",
                                                         "\r",
                                                         "\xC5\xBF" /* long s */,
                                                         "\xE2\x84\xAA" /* Kelvin */,
                                                         "\xC3\xA9",
                                                         "\xC3\x89"};

// Template pieces: plain text, then well-formed and malformed references.
// Escapes: \xC3\xA9 é, \xE6\x97\xA5 日 and \xE5\x90\x8D 名 (letters), \xD9\xA3 ٣
// (U+0663, a decimal digit), \xC2\xBD ½ and \xCC\x81 (a combining accent), which
// belong to no name, and \xFF, which is not UTF-8.
constexpr auto kTemplateText =
    std::to_array<std::string_view>({"x", "-", " ", "{", "}", "1", "a", "\xC3\xA9", "\xE6\x97\xA5",
                                     "\xC2\xBD", "\xCC\x81", "\xFF"});
constexpr auto kTemplateReferences =
    std::to_array<std::string_view>({"$0",          "$1",
                                     "$2",          "$3",
                                     "$9",          "${0}",
                                     "${1}",        "${2}",
                                     "$1x",         "$10",
                                     "$01",         "${01}",
                                     "$x",          "${x}",
                                     "$g1",         "${g1}",
                                     "$g2",         "$g1_",
                                     "$000000001",  "$123456789",
                                     "$1000000000", "$\xE5\x90\x8D",
                                     "$\xD9\xA3",   "$x\xE6\x97\xA5"});
// The references most likely to find group text, picked more often.
constexpr auto kTemplateLikelyReferences =
    std::to_array<std::string_view>({"$0", "${0}", "$1", "${1}x", "$x", "${g1}", "$01"});
// Malformed references, and references that denote no group or whose name
// ends at a character that belongs to no name.
constexpr auto kTemplateOddities = std::to_array<std::string_view>(
    {"$$", "$", "${", "${}", "${1", "${x", "$-", "$ ", "$_", "${\xE5\x90\x8D}", "$1\xC2\xBD",
     "$1\xFF", "$\xC3\xA9", "$\xCC\x81", "$$1", "${0}x"});

}  // namespace

std::uint64_t Rng::Next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::string GeneratePattern(Rng& rng, Dialect dialect) {
  PatternGenerator generator(rng, dialect);
  return generator.Pattern();
}

std::string GenerateText(Rng& rng, Dialect dialect) {
  const int length = rng.Below(9);
  std::string text;
  for (int i = 0; i < length; ++i) {
    if (dialect == Dialect::Velmora && rng.OneIn(25)) {
      text += '\xFF';
    } else {
      text += Pick(rng, kTextChars);
    }
  }
  return text;
}

std::uint16_t GenerateFlags(Rng& rng) {
  std::uint16_t flags = Perl;
  if (rng.OneIn(3)) flags &= static_cast<std::uint16_t>(~OneLine);
  if (rng.OneIn(4)) flags |= DotNL;
  if (rng.OneIn(4)) flags |= FoldCase;
  return flags;
}

std::string WithNamedGroups(Rng& rng, std::string pattern) {
  switch (rng.Below(10)) {
    case 0:
    case 1:
      return "(?P<x>" + pattern + ")";
    case 2:  // both take part, and the first may be empty when the second is not
      return "(?P<x>" + pattern + ")(?P<x>\\w?)";
    case 3:  // when the second x takes part, the first does not
      return "(?P<x>" + pattern + ")|(?P<x>k)(?P<01>s)?";
    default:
      return pattern;
  }
}

std::string GenerateTemplate(Rng& rng) {
  const int pieces = rng.OneIn(10) ? 0 : 1 + rng.Below(5);
  std::string tmpl;
  for (int i = 0; i < pieces; ++i) {
    const int roll = rng.Below(100);
    if (roll < 30) {
      tmpl += Pick(rng, kTemplateText);
    } else if (roll < 55) {
      tmpl += Pick(rng, kTemplateLikelyReferences);
    } else if (roll < 80) {
      tmpl += Pick(rng, kTemplateReferences);
    } else {
      tmpl += Pick(rng, kTemplateOddities);
    }
  }
  return tmpl;
}

bool IsTemplateNameRune(Rune r) {
  if ((r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') || (r >= '0' && r <= '9') || r == '_') {
    return true;
  }
  return r == 0xE9 || r == 0x65E5 || r == 0x540D || r == 0x663;
}

std::uint64_t SeedFromEnvironment(std::uint64_t fallback) {
  const char* value = std::getenv("VELMORA_ORACLE_SEED");
  return value ? std::strtoull(value, nullptr, 10) : fallback;
}

long CasesFromEnvironment(long fallback) {
  const char* value = std::getenv("VELMORA_ORACLE_CASES");
  const long cases = value ? std::strtol(value, nullptr, 10) : 0;
  return cases > 0 ? cases : fallback;
}

std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace regexp::oracle
