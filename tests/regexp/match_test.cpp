// The matching machine through doExecute and the Match operations: leftmost-
// first and leftmost-longest, line and word conditions, the three inputs
// agreeing, capture counts, invalid UTF-8, prefix jumps, resumes and readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/strategy.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using testing::AsBytes;
using testing::MustCompile;

using regexp::Positions;

constexpr std::uint16_t PerlMultiLine = Perl & ~OneLine;
const std::optional<Positions> NoMatch = std::nullopt;

std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

enum class Via { String, Bytes, Reader };

// A reader over a string that counts its reads and can fail after a given
// number of characters, however much text is left.
class CountingReader final : public RuneReader {
 public:
  explicit CountingReader(std::string_view text, int failAfter = -1)
      : inner_(text), failAfter_(failAfter) {}
  Read ReadRune() override {
    ++reads;
    if (failAfter_ >= 0 && delivered_ >= failAfter_) return {NoRune, 0, true};
    const Read r = inner_.ReadRune();
    if (!r.error) ++delivered_;
    return r;
  }
  int reads = 0;

 private:
  StringReader inner_;
  int failAfter_;
  int delivered_ = 0;
};

std::optional<Positions> Execute(const Regexp& re, Via via, std::string_view text, int pos,
                                 int ncap) {
  switch (via) {
    case Via::String:
      return detail::doExecute(re, nullptr, std::nullopt, text, pos, ncap);
    case Via::Bytes:
      return detail::doExecute(re, nullptr, AsBytes(text), "", pos, ncap);
    case Via::Reader: {
      StringReader reader(text);
      return detail::doExecute(re, &reader, std::nullopt, "", pos, ncap);
    }
  }
  return std::nullopt;
}

std::string Show(const std::optional<Positions>& p) {
  if (!p) return "no match";
  std::ostringstream out;
  out << "{";
  for (std::size_t i = 0; i < p->size(); ++i) out << (i ? "," : "") << (*p)[i];
  out << "}";
  return out.str();
}

std::string Escaped(std::string_view s) {
  std::ostringstream out;
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F) {
      out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    } else {
      out << c;
    }
  }
  return out.str();
}

struct Row {
  std::string pattern;
  std::string text;
  std::optional<Positions> want;
  int ncap = 2;
  std::uint16_t flags = Perl;
  bool longest = false;
  int pos = 0;
};

std::string Describe(const Row& r) {
  std::ostringstream out;
  out << "pattern /" << Escaped(r.pattern) << "/ flags " << r.flags << (r.longest ? " longest" : "")
      << " text \"" << Escaped(r.text) << "\" pos " << r.pos << " ncap " << r.ncap;
  return out.str();
}

// Runs every row through the string and byte inputs, and through a reader
// when the search starts at 0.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(Describe(row));
    auto re = MustCompile(row.pattern, row.flags, row.longest);
    ASSERT_TRUE(re);
    for (Via via : {Via::String, Via::Bytes, Via::Reader}) {
      if (via == Via::Reader && row.pos != 0) continue;
      const auto got = Execute(*re, via, row.text, row.pos, row.ncap);
      EXPECT_EQ(Show(got), Show(row.want)) << "input kind " << static_cast<int>(via);
    }
  }
}

TEST(MatchTest, LeftmostFirstAndLongest) {
  CheckRows({
      {"", "", Positions{0, 0}},
      {"", "abc", Positions{0, 0}},
      {"a|ab", "ab", Positions{0, 1}},
      {"a|ab", "ab", Positions{0, 2}, 2, Perl, true},
      {"a*?", "aaa", Positions{0, 0}},
      {"a*", "aaa", Positions{0, 3}},
      {"a*", "baaa", Positions{0, 0}},
      {"a+", "baaa", Positions{1, 4}},
      {"a+?", "baaa", Positions{1, 2}},
      {"(a)|b", "b", Positions{0, 1, -1, -1}, 4},
      {"(a|ab)(c?)", "abc", Positions{0, 1, 0, 1, 1, 1}, 6},
      {"(a|ab)(c?)", "abc", Positions{0, 3, 0, 2, 2, 3}, 6, Perl, true},
      {"(a|ab)(c|bcd)(d*)", "abcd", Positions{0, 4, 0, 1, 1, 4, 4, 4}, 8},
      {"(a|ab)(c|bcd)(d*)", "abcd", Positions{0, 4, 0, 1, 1, 4, 4, 4}, 8, Perl, true},
      // Longest still prefers the leftmost start over a longer later match.
      {"a|bcdef", "abcdef", Positions{0, 1}, 2, Perl, true},
      {"x*|b+", "bbb", Positions{0, 3}, 2, Perl, true},
      {"x*|b+", "bbb", Positions{0, 0}},
      {"(a+)(b+)?", "xaab", Positions{1, 4, 1, 3, 3, 4}, 6},
      {"(a+?)(a*)", "aaa", Positions{0, 3, 0, 1, 1, 3}, 6},
      {"(a*)*", "b", Positions{0, 0, 0, 0}, 4},
      {"(a*)+", "b", Positions{0, 0, 0, 0}, 4},
      // Repeated empty alternatives: the machine keeps the last non-empty
      // iteration, where a backtracking matcher would report 2-2.
      {"(a|)*", "aa", Positions{0, 2, 1, 2}, 4},
      {"(a*)*b", "aab", Positions{0, 3, 0, 2}, 4},
      {"abc", "xxabcabc", Positions{2, 5}},
      {"b", "aaa", NoMatch},
      {"[^\\x00-\\x{10FFFF}]", "abc", NoMatch},
  });
}

TEST(MatchTest, LineAndWordConditions) {
  CheckRows({
      {"^b", "a\nb", Positions{2, 3}, 2, PerlMultiLine},
      {"^b", "a\nb", NoMatch},
      {"a$", "a\nb", Positions{0, 1}, 2, PerlMultiLine},
      {"a$", "a\r\nb", NoMatch, 2, PerlMultiLine},
      {"a$", "a\n", NoMatch},
      {"a$", "a\n", Positions{0, 1}, 2, PerlMultiLine},
      {"a\\z", "ba", Positions{1, 2}},
      {"^$", "", Positions{0, 0}},
      {"^$", "\n", Positions{0, 0}, 2, PerlMultiLine},
      {"$", "a\n", Positions{2, 2}},
      {"(?m)^", "a\nb", Positions{0, 0}},
      {"\\bx\\b", "\xC3\xA9x\xC3\xA9", Positions{2, 3}},
      {"\\Bx", "\xC3\xA9x", NoMatch},
      {"\\bfoo\\b", "afoo foo", Positions{5, 8}},
      {"\\B", "ab", Positions{1, 1}},
      {"\\b", "", NoMatch},
      {"\\B", "", Positions{0, 0}},
      {"_\\b", "a_", Positions{1, 2}},
      // Resumed searches judge the start from the text before it.
      {"\\Bb", "ab", Positions{1, 2}, 2, Perl, false, 1},
      {"\\bb", "ab", NoMatch, 2, Perl, false, 1},
      {"^b", "ab", NoMatch, 2, Perl, false, 1},
      {"^b", "a\nb", Positions{2, 3}, 2, PerlMultiLine, false, 2},
      {"a", "aa", Positions{1, 2}, 2, Perl, false, 1},
      {"", "ab", Positions{2, 2}, 2, Perl, false, 2},
      {"$", "ab", Positions{2, 2}, 2, Perl, false, 2},
  });
}

TEST(MatchTest, InvalidUtf8NulAndSurrogates) {
  CheckRows({
      {".", "\xFF", Positions{0, 1}},
      {"\\x{FFFD}", "\xFF", Positions{0, 1}},
      // The literal prefix stops before U+FFFD, so the prefix jump finds this.
      {"a\\x{FFFD}b",
       "xxa\xFF"
       "b",
       Positions{2, 5}},
      {"^.$", "\xFF", Positions{0, 1}},
      // An encoded surrogate is three bad bytes, each its own U+FFFD.
      {"^.$", "\xED\xA0\x80", NoMatch},
      {"^...$", "\xED\xA0\x80", Positions{0, 3}},
      {"\\x{FFFD}+", "a\xED\xA0\x80z", Positions{1, 4}},
      // A cut-off sequence: the lead byte alone is bad, the rest is read on.
      {"\\x{FFFD}b",
       "\xE2\x82"
       "b",
       Positions{1, 3}},
      {"a\\x00b", std::string("xa\0b", 4), Positions{1, 4}},
      {"\\x00+", std::string("a\0\0b", 4), Positions{1, 3}},
      {"a.b", std::string("a\0b", 3), Positions{0, 3}},
      {"\\x{20AC}", "x\xE2\x82\xAC", Positions{1, 4}},
      {"[^a]", "\xF0\x9F\x98\x80", Positions{0, 4}},
      {"\\bx", "\xFFx", Positions{1, 2}},
  });
}

TEST(MatchTest, FoldCaseOrbits) {
  CheckRows({
      {"(?i)k", "K", Positions{0, 1}},
      {"(?i)k", "\xE2\x84\xAA", Positions{0, 3}},
      {"(?i)K", "k", Positions{0, 1}},
      {"(?i)\\x{212A}", "xk", Positions{1, 2}},
      {"(?i)[k-k]", "\xE2\x84\xAA", Positions{0, 3}},
      {"k", "K\xE2\x84\xAA", NoMatch},
      {"(?i)s", "\xC5\xBF", Positions{0, 2}},
      {"(?i)abc", "xABc", Positions{1, 4}},
  });
}

TEST(MatchTest, PrefixJumpFindsWhatSteppingFinds) {
  const std::string filler(20000, 'x');
  CheckRows({
      {"abc", filler + "abc", Positions{20000, 20003}},
      {"abc", filler + "ab", NoMatch},
      {"abc+", filler + "abab" + "abccc", Positions{20004, 20009}},
      {"abc(d)", filler + "abcabcd", Positions{20003, 20007, 20006, 20007}, 4},
      {"xyz", filler + "y", NoMatch},
      {"xa", filler + "a", Positions{19999, 20001}},
      {"\\x{20AC}1",
       filler + "\xE2\x82\xAC"
                "2\xE2\x82\xAC"
                "1",
       Positions{20004, 20008}},
      {"ab", "ab", Positions{0, 2}},
      {"ab", "zab", Positions{1, 3}, 2, Perl, false, 1},
      {"ab", "abab", Positions{2, 4}, 2, Perl, false, 1},
  });
}

TEST(MatchTest, CaptureCountsBeyondTheProgram) {
  CheckRows({
      {"(a)(b)", "ab", Positions{0, 2, 0, 1, 1, 2, -1, -1, -1, -1}, 10},
      {"(a)(b)", "ab", Positions{0, 2, 0}, 3},
      {"(a)(b)", "ab", Positions{0}, 1},
      {"a", "ba", Positions{1, 2, -1, -1, -1, -1}, 6},
      {"a", "ba", Positions{}, 0},
      {"a", "bb", NoMatch, 0},
      {"(a)(b)", "ab", Positions{}, -3},
  });
}

// One machine serves requests of different widths in turn: a wide run must
// not leave positions behind for a narrower one, nor the reverse.
TEST(MatchTest, CaptureCountChangesBetweenRuns) {
  auto re = MustCompile("(a)|(b)");
  ASSERT_TRUE(re);
  const struct {
    std::string text;
    int ncap;
    std::optional<Positions> want;
  } runs[] = {
      {"a", 12, Positions{0, 1, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {"b", 2, Positions{0, 1}},
      {"b", 8, Positions{0, 1, -1, -1, 0, 1, -1, -1}},
      {"a", 0, Positions{}},
      {"xb", 6, Positions{1, 2, -1, -1, 1, 2}},
      {"a", 7, Positions{0, 1, 0, 1, -1, -1, -1}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.text + " ncap " + std::to_string(run.ncap));
    for (Via via : {Via::String, Via::Bytes, Via::Reader}) {
      EXPECT_EQ(Show(Execute(*re, via, run.text, 0, run.ncap)), Show(run.want));
    }
  }
}

TEST(MatchTest, InputsAgreeWithAllGroups) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"(\\w+)@(\\w+)\\.com", "mail bob@example.com now"},
      {"(?i)(ß|ss)+", "xSSß"},
      {"(a+)(b*)(c?)", "caaabbbc"},
      {"(?m)^(\\d+)$", "x\n123\ny"},
      {"(\\pL+)\\s(\\pN+)", "\xCE\xB1\xCE\xB2 42"},
      {"(.)(.)", "\xFF\xC3\xA9\xE2\x82"},
      {"(?s)(.*)x", "a\nbx\nx"},
      {"(a|b|)+c", "abbac"},
      {"((a)|(b))*", "abab"},
      {"x*", "\xF0\x9F\x98\x80"},
      {"\\b\\w+\\b$", "one two"},
  };
  for (const auto& [pattern, text] : rows) {
    SCOPED_TRACE("pattern /" + pattern + "/ text \"" + Escaped(text) + "\"");
    auto re = MustCompile(pattern);
    ASSERT_TRUE(re);
    const int ncap = regexp::detail::RecordOf(*re).prog.numCap;
    const auto viaString = Execute(*re, Via::String, text, 0, ncap);
    ASSERT_TRUE(viaString.has_value());
    EXPECT_EQ(Show(Execute(*re, Via::Bytes, text, 0, ncap)), Show(viaString));
    EXPECT_EQ(Show(Execute(*re, Via::Reader, text, 0, ncap)), Show(viaString));
    EXPECT_TRUE(re->MatchString(text));
    EXPECT_TRUE(re->Match(AsBytes(text)));
    StringReader reader(text);
    EXPECT_TRUE(re->MatchReader(reader));
  }
}

TEST(MatchTest, MatchOperations) {
  const struct {
    std::string pattern;
    std::string text;
    bool want;
  } rows[] = {
      {"y", "xyz", true},     {"^y", "xyz", false},  {"", "", true},
      {"a+b", "aaab", true},  {"a+b", "aaa", false}, {"\\x{FFFD}", "\xFF", true},
      {"(?i)ß", "SS", false}, {"z$", "xyz", true},   {"\\bz", "xyz", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("pattern /" + row.pattern + "/ text \"" + Escaped(row.text) + "\"");
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    EXPECT_EQ(re->MatchString(row.text), row.want);
    EXPECT_EQ(re->Match(AsBytes(row.text)), row.want);
    StringReader reader(row.text);
    EXPECT_EQ(re->MatchReader(reader), row.want);
    // Capture count 0 answers only "does it match": an empty list, present.
    const auto bare = detail::doExecute(*re, nullptr, std::nullopt, row.text, 0, 0);
    EXPECT_EQ(bare.has_value(), row.want);
    if (bare) {
      EXPECT_TRUE(bare->empty());
    }
  }
}

// A single search goes straight to the executor of its pattern's kind
// (literals, class runs, the rest), and the first search of a pattern, made
// before that kind is known, the general way: from the first call on, for
// every count of positions and for a start inside the text, each answers
// what the machine answers.
TEST(MatchTest, SingleSearchesOfEveryKindAgreeWithTheMachine) {
  const std::vector<std::string> patterns = {
      "Moses",     "(?i)moses", "Abraham|Moses", R"(\w+\s+\w+)", R"(\b\w+\b)",
      "[a-z]+ing", R"(^\w+)",   R"(\w+$)",       "a.*b",         R"((\w+)@(\w+)\.com)",
  };
  const std::vector<std::string> texts = {
      "", "Moses and Aaron", "singing to bob@ai.com", "\xFF moses\n abraham", "ab",
  };
  const bool was = detail::MachineForced();
  for (const std::string& pattern : patterns) {
    for (const std::string& text : texts) {
      for (const int pos : {0, 1}) {
        for (const int ncap : {0, 1, 2, 3, 6}) {
          SCOPED_TRACE("pattern /" + pattern + "/ text \"" + Escaped(text) + "\" pos " +
                       std::to_string(pos) + " ncap " + std::to_string(ncap));
          detail::ForceMachine(true);
          auto reference = MustCompile(pattern);
          ASSERT_TRUE(reference);
          const auto want = Execute(*reference, Via::String, text, pos, ncap);
          detail::ForceMachine(false);
          auto first = MustCompile(pattern);
          ASSERT_TRUE(first);
          EXPECT_EQ(Show(Execute(*first, Via::String, text, pos, ncap)), Show(want));
          EXPECT_EQ(Show(Execute(*first, Via::String, text, pos, ncap)), Show(want)) << "again";
          if (pos == 0 && ncap == 0) {
            auto tested = MustCompile(pattern);
            ASSERT_TRUE(tested);
            EXPECT_EQ(tested->MatchString(text), want.has_value());
            EXPECT_EQ(tested->MatchString(text), want.has_value()) << "again";
          }
        }
      }
    }
  }
  detail::ForceMachine(was);
}

TEST(MatchTest, EmptyByteListIsTheText) {
  auto re = MustCompile("^$");
  ASSERT_TRUE(re);
  const std::vector<std::uint8_t> none;
  EXPECT_EQ(Show(detail::doExecute(*re, nullptr, std::span<const std::uint8_t>(none), "abc", 0, 2)),
            Show(Positions{0, 0}));
  EXPECT_FALSE(detail::doExecute(*re, nullptr, std::nullopt, "abc", 0, 2).has_value());
}

TEST(MatchTest, StartOutsideTheTextIsNoMatch) {
  auto re = MustCompile("");
  ASSERT_TRUE(re);
  EXPECT_FALSE(detail::doExecute(*re, nullptr, std::nullopt, "ab", 3, 2).has_value());
  EXPECT_FALSE(detail::doExecute(*re, nullptr, std::nullopt, "ab", -1, 2).has_value());
  EXPECT_FALSE(detail::doExecute(*re, nullptr, AsBytes("ab"), "", 3, 2).has_value());
}

// Reader positions count the bytes delivered, a read error ends the text,
// and the machine reads no further than a search needs.
TEST(MatchTest, Readers) {
  const struct {
    std::string pattern;
    std::string text;
    int failAfter;  // characters delivered before the reader fails; -1 never
    std::optional<Positions> want;
    int maxReads;  // reads the search may make, errors included
  } rows[] = {
      {"y", "xyz", -1, Positions{1, 2}, 4},
      {"y", "\xC3\xA9y", -1, Positions{2, 3}, 4},
      {"c", "abcd", 2, NoMatch, 3},
      {"b$", "abcd", 2, Positions{1, 2}, 3},
      {"b\\b", "abcd", 2, Positions{1, 2}, 3},
      {"", "abc", 0, Positions{0, 0}, 1},
      // A text that must begin the match: only position 0 is examined.
      {"^a", std::string("b") + std::string(1000, 'a'), -1, NoMatch, 3},
      // No match is possible: nothing is read.
      {"[^\\x00-\\x{10FFFF}]", "abc", -1, NoMatch, 0},
      // Capture count 2 needs no more than the match's end and one more.
      {"ab", "abxxxxxxxx", -1, Positions{0, 2}, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("pattern /" + row.pattern + "/ text \"" + Escaped(row.text) + "\"");
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    CountingReader reader(row.text, row.failAfter);
    EXPECT_EQ(Show(detail::doExecute(*re, &reader, std::nullopt, "", 0, 2)), Show(row.want));
    EXPECT_LE(reader.reads, row.maxReads);
  }
}

// The walk from an instruction over empty-width steps is iterative: chains
// of a hundred thousand and more optional pieces run without exhausting the
// call stack, with and without capture slots to set and restore.
TEST(MatchTest, LongEmptyWidthChains) {
  struct Probe {
    std::string text;
    int ncap;
    std::optional<Positions> want;
  };
  const struct {
    std::string pattern;
    std::vector<Probe> probes;
  } rows[] = {
      {Repeated("(?:a?){1000}", 100) + "z", {{"aaz", 2, Positions{0, 3}}, {"b", 2, NoMatch}}},
      // The preferred branch is empty, so the walk keeps every branch that
      // consumes on its stack until the chain's end.
      {Repeated("(?:|a){1000}", 300) + "$",
       {{"aa", 2, Positions{0, 2}}, {"ba", 2, Positions{1, 2}}}},
      {Repeated("(?:(a)?){1000}", 100) + "z",
       {{"aaz", 4, Positions{0, 3, 1, 2}}, {"z", 4, Positions{0, 1, -1, -1}}}},
  };
  for (const auto& row : rows) {
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    for (const Probe& probe : row.probes) {
      SCOPED_TRACE(row.pattern.substr(0, 30) + "... text " + probe.text);
      EXPECT_EQ(Show(detail::doExecute(*re, nullptr, std::nullopt, probe.text, 0, probe.ncap)),
                Show(probe.want));
    }
  }
}

}  // namespace
}  // namespace regexp
