// The literal that ends a pattern: which patterns have one, match tests
// through it against the breadth-first machine on texts full of copies the
// part before does not reach, and the test giving up where the copies would
// make it read the text back many times.
#include "Regexp/suffix_literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "tests/regexp/executors/transcript.h"
#include "tests/regexp/support.h"

namespace regexp::testing {
namespace {

TEST(SuffixLiteralTest, FoundAtTheEndOfPatternsThatNothingElseServes) {
  const struct {
    const char* pattern;
    const char* literal;  // nullptr: none
  } rows[] = {
      {"[a-zA-Z]+ing", "ing"},
      {"\\w+ment", "ment"},
      {"[a-z]*ly", "ly"},
      {".*Jesus", "Jesus"},
      {"\\p{L}+\u0446\u0438\u044F", "\u0446\u0438\u044F"},
      {"\\w+ing\\b", "ing"},  // conditions may follow it
      {"(?m)\\w+eth\\b$", "eth"},
      {"\\w+ing\\w", nullptr},       // but nothing that reads
      {"\\bing\\b", nullptr},        // its prefilter serves it
      {"(?i)\\w+ing", nullptr},      // a literal under (?i)
      {"(\\w+ing)", nullptr},        // inside a group, not the top-level sequence
      {"\\w+@\\w+\\.com", nullptr},  // the inner literal serves it
      {"[^,]*,", nullptr},           // so it does here
      {"ing", nullptr},              // a literal alone
      {"Jesus\\w+", nullptr},        // its prefilter serves it
      {"x[a-z]*ing", nullptr},       // so does the scan for the rare x
      {"a.*b", "b"},                 // but not the one for the common a
      {"[\u0430-\u044F]+\u043E\u0441\u0442\u044C",
       "\u043E\u0441\u0442\u044C"},  // nor for D0 and D1
      {"\\d+e", "e"},                // nor the one for digits, where the inner e is no rarer
      {"\\w+\uFFFD", nullptr},       // U+FFFD also reads stray bytes
  };
  for (const auto& row : rows) {
    const auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re) << row.pattern;
    const detail::SuffixLiteral* suffix = detail::SearchPlan::Of(*re).suffix();
    if (row.literal == nullptr) {
      EXPECT_EQ(suffix, nullptr) << row.pattern << " gives " << (suffix ? suffix->literal : "");
    } else {
      ASSERT_NE(suffix, nullptr) << row.pattern;
      EXPECT_EQ(suffix->literal, row.literal) << row.pattern;
    }
  }
}

// Copies of the literal that the part before cannot reach, matches whose
// copy is not the first, assertions on both sides of the copy, and copies at
// the edges of the text.
TEST(SuffixLiteralTest, MatchTestsAgreeWithTheMachine) {
  const char* const patterns[] = {
      "[a-zA-Z]+ing",
      "[A-Z]+ing",
      "x[a-z]*ing",
      "\\bwh\\w*ing",
      "[0-9]+ the",
      ".*Jesus",
      "(?s).*z",
      "[a-z]*ly",
      "\\w+\\bing",
      "\\w+\\Bing",
      "(?m)^\\w+:",
      "(a|bc)+d",
      "\\p{Lu}\\p{Ll}*\u0446\u0438\u044F",
      "[^ ]+ing",
      "(?:ab|b)c",
      // Conditions after the literal, which look at the byte after the copy.
      "\\w+eth\\b",
      "[a-z]+ing$",
      "(?m)[a-z]+ing$",
      "\\w+ing\\B",
      "\\w+ing\\b\\z",
      // The first copy fails; the match through the second begins before it.
      "[^a-z\\s][a-z]*[yz]ing",
      // One run of ASCII members before the literal, told byte by byte:
      // the fewest it needs before the only copy, or one fewer.
      "[a-z]{3,}ing",
      "\\w*ment",
      // ... in groups.
      "([a-z]+)ing",
      "((\\w{2,}))ment",
  };
  std::string run(3000, 'a');
  const std::vector<std::string> texts = {
      "",
      "ing",
      "ing ing  ing\ning",
      "the king is singing",
      "KING RING sing STRINGing",
      " 1 the 22 thee 3  the",
      "xaing x ing xqqqqing xYing",
      run + "ing" + run + "ing x" + run + "ing",
      "what while whirling winging",
      "Qingying",
      "kings saith seth sitheth\nsing\nringing",
      "abc bcd bbcd aabd acd",
      "line one:\nline: two\n:three",
      "Jesus wept",
      "a\nz",
      "\u041C\u0430\u0442\u0440\u0438\u0446\u0438\u044F \u0446\u0438\u044F",
      // Stray bytes, which read as U+FFFD.
      "s\x86ing \xE2ing \xFFly",
      "king",
      "Qing",
      "ab abing",
      "abcing",
      ".ment \u00E9ment",
  };
  for (const char* pattern : patterns) {
    for (const bool longest : {false, true}) {
      const auto re = MustCompile(pattern, Perl, longest);
      ASSERT_TRUE(re) << pattern;
      for (std::size_t t = 0; t < texts.size(); ++t) {
        EXPECT_EQ(FirstExecutorDifference(*re, texts[t], "<$0>"), "")
            << pattern << (longest ? " longest" : "") << ", text " << t;
      }
    }
  }
}

// Where one repetition of a class comes before the literal, searches for
// the bounds start from the literal too: which patterns, and every
// operation against the machine where copies end no match, end one that a
// longer match through a later copy contains, or lie in long runs.
TEST(SuffixLiteralTest, SearchesForBoundsAgreeWithTheMachine) {
  const struct {
    const char* pattern;
    bool runBefore;
  } rows[] = {
      {"\\w+eth\\b", true},
      {"[a-z]+ing", true},
      {"\\w*ing", true},
      {"\\w+?ing", true},
      {"\\b\\w+ed\\b", true},
      {"[^ ]+ing", true},
      {".+Jesus", true},
      {"(?s).*z", true},
      {"[a-z]+\\bing", true},
      {"(?m)^.+:$", true},
      {"\\w{2,}ly$", false},  // read as a class, then a run
      {"\\w+(?:ab|c)ing", false},
      {"\\w+\\W\\w+ing", false},
      {"\\w{2,5}ing", false},
      // One run of an ASCII class, in a group or as the copies x{n,}
      // becomes, is read back byte by byte.
      {"(\\w+)ing", true},
      {"[a-z]{3,}ing", true},
  };
  std::string run(2000, 'e');
  const std::vector<std::string> texts = {
      "",
      "eth",
      "seth sethe setheth sethethx eth-eth",
      "singing kings ring ringing\nthing\ning",
      "ethethx eth ethe",
      run + "th" + run + "eth " + run + "thing",
      "he saith unto them, Lo, Jesus; and Jesus wept\nz z\nzz",
      "abc bcd bbcd aabd acd 12:34ing 1:ing",
      "costly early only\nholy: x:\n:",
      // Copies that end no match, close together, before the matches: the
      // searches give up on the copies, then the operation does.
      [] {
        std::string t;
        for (int i = 0; i < 200; ++i) t += i < 120 ? "ethe " : "seth singing ";
        return t;
      }(),
      "s\x86ing \xE2ing \xFFly \xF0\x9F\x98\x80"
      "eth",
  };
  for (const auto& row : rows) {
    for (const bool longest : {false, true}) {
      const auto re = MustCompile(row.pattern, Perl, longest);
      ASSERT_TRUE(re) << row.pattern;
      const detail::SuffixLiteral* suffix = detail::SearchPlan::Of(*re).suffix();
      ASSERT_NE(suffix, nullptr) << row.pattern;
      EXPECT_EQ(suffix->runBefore, row.runBefore) << row.pattern;
      for (std::size_t t = 0; t < texts.size(); ++t) {
        EXPECT_EQ(FirstExecutorDifference(*re, texts[t], "<$0>"), "")
            << row.pattern << (longest ? " longest" : "") << ", text " << t;
      }
    }
  }
}

// The test itself: it answers where the copies tell, and gives up where
// copies the part before cannot reach lie close together, or where the
// backward readings from them would read the text back many times.
TEST(SuffixLiteralTest, GivesUpWhereTheCopiesCostMoreThanReadingForwards) {
  // Any byte but a small letter or a space can begin a match: no prefilter.
  const auto re = MustCompile("[^a-z\\s][a-z]*ing");
  ASSERT_TRUE(re);
  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  const detail::SuffixLiteral* suffix = plan.suffix();
  ASSERT_NE(suffix, nullptr);
  const auto test = [&](const std::string& text) {
    detail::Dfa back(suffix->reversedPrefix, plan.classes(), true);
    return detail::SuffixMatchTest(*suffix, back, text, 0);
  };
  using Outcome = detail::Dfa::Outcome;
  EXPECT_EQ(test("no copy here"), Outcome::NoMatch);
  EXPECT_EQ(test(std::string(5000, ' ') + "Xing"), Outcome::Match);
  EXPECT_EQ(test("ring " + std::string(5000, ' ') + "ying Xaing"), Outcome::Match);
  // Eight copies that fail, one every few bytes.
  std::string dense;
  for (int i = 0; i < 8; ++i) dense += " ing";
  EXPECT_EQ(test(dense + " Xing"), Outcome::Failed);
  // Copies 300 bytes apart in one run of letters: each reads the run back
  // to its beginning, so the readings grow with the square of the copies.
  std::string run;
  for (int i = 0; i < 12; ++i) run += std::string(297, 'a') + "ing";
  EXPECT_EQ(test(" " + run + " Xing"), Outcome::Failed);
  // The same copies with fewer letters before them are read back in full.
  std::string short_runs;
  for (int i = 0; i < 6; ++i) short_runs += std::string(20, 'a') + "ing" + std::string(300, ' ');
  EXPECT_EQ(test(short_runs + "Xing"), Outcome::Match);
}

}  // namespace
}  // namespace regexp::testing
