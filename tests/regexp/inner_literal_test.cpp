// The required inner literal: which patterns have one (a case-sensitive
// literal whose prefix can never read its first byte), and searches through
// it against the breadth-first machine on texts full of near misses, where
// the leftmost match need not hold the first copy of the literal.
#include "Regexp/inner_literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/strategy.h"
#include "tests/regexp/executors/transcript.h"
#include "tests/regexp/support.h"

namespace regexp::testing {
namespace {

TEST(InnerLiteralTest, FoundOnlyBehindPartsThatCannotReadIt) {
  const struct {
    const char* pattern;
    const char* literal;   // nullptr: none
    bool bounded = false;  // the part after it cannot read its first byte either
    bool last = false;     // it ends the pattern
    // The part before it is one run of an ASCII-only class, which the
    // search reads back from a copy without the DFA.
    bool run = false;
  } rows[] = {
      {"[a-z]*@", "@", true, true, true},
      {"(\\w+)-\\d{2}:", "-", true, false, true},
      {"\\w+@\\w+\\.com", "@", true, false, true},
      {"(\\w+)@(\\w+)\\.com", "@", true, false, true},
      {"((\\w+))@", "@", true, true, true},
      {"[a-z]{3,}@", "@", true, true, true},
      {"\\s+Sherlock\\s+", "Sherlock", true, false, true},
      {"\\s+Sherlock.*", "Sherlock", false, false, true},
      {"\\d+abc\\w+xyz", "abc", false, false, true},
      {"\\s+\u0428\u0435\u0440\u043B\u043E\u043A", "\u0428\u0435\u0440\u043B\u043E\u043A", true,
       true, true},
      {"[a-z]+\u0428", "\u0428", true, true, true},
      // A bounded run, a run beyond ASCII, two parts: the DFA reads back.
      {"\\w{1,5}@", "@", true, true},
      {"\\p{L}+@", "@", true, true},
      {"\\s\\w+@", "@", true, true},
      {"[a-zA-Z]+ing", nullptr},  // the prefix reads i
      // Beside a scan for the digits, only a literal estimated far rarer.
      {"[0-9]{4}-[0-9]{2}", "-", true},
      {"\\d+e", nullptr},
      {".+@x", nullptr},  // any character
      {"\\w+x", nullptr},
      {"[^a]+\u00E9", nullptr},  // reads C3, and U+FFFD stands for a stray C3
      {"[\u00C0-\u00FF]+\u00E9", nullptr},
      {"\\d+(?i)abc", nullptr},  // a literal under (?i)
      {"abc\\w+", nullptr},      // begins with its literal: the prefilter serves it
      {"\\w+", nullptr},
      // U+FFFD also reads every byte that begins no valid sequence.
      {"[a-z]\uFFFDg", nullptr},
      {"[a-z]+x\uFFFD", nullptr},
      {"[a-z]+\uFFFD:", nullptr},  // one literal with the colon
  };
  for (const auto& row : rows) {
    const auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re) << row.pattern;
    const detail::InnerLiteral* inner = detail::SearchPlan::Of(*re).inner();
    if (row.literal == nullptr) {
      EXPECT_EQ(inner, nullptr) << row.pattern << " gives " << (inner ? inner->literal : "");
    } else {
      ASSERT_NE(inner, nullptr) << row.pattern;
      EXPECT_EQ(inner->literal, row.literal) << row.pattern;
      EXPECT_EQ(inner->bounded, row.bounded) << row.pattern;
      EXPECT_EQ(inner->last, row.last) << row.pattern;
      EXPECT_EQ(inner->asciiRun.has_value(), row.run) << row.pattern;
    }
  }
}

// The one run before the literal, read back from a copy without the DFA:
// how many members it needs, in whatever form the simplified pattern gives
// it, and which bytes are members.
TEST(InnerLiteralTest, TheRunBeforeTheLiteralKnowsItsFewest) {
  const struct {
    const char* pattern;
    int min;
    const char* members;
    const char* others;
  } rows[] = {
      {"\\w*@x", 0, "aZ09_", " -@\x7F"},
      {"((\\w+))@x", 1, "aZ09_", " -@"},
      {"[a-z]{3,}@", 3, "az", "AZ@`{"},
      {"([0-9]{2,}):", 2, "09", "/:a"},
  };
  for (const auto& row : rows) {
    const auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re) << row.pattern;
    const detail::InnerLiteral* inner = detail::SearchPlan::Of(*re).inner();
    ASSERT_NE(inner, nullptr) << row.pattern;
    ASSERT_TRUE(inner->asciiRun) << row.pattern;
    EXPECT_EQ(inner->asciiRun->min, row.min) << row.pattern;
    for (const char* c = row.members; *c != 0; ++c) {
      EXPECT_TRUE(inner->asciiRun->members[static_cast<unsigned char>(*c)])
          << row.pattern << " " << *c;
    }
    for (const char* c = row.others; *c != 0; ++c) {
      EXPECT_FALSE(inner->asciiRun->members[static_cast<unsigned char>(*c)])
          << row.pattern << " " << *c;
    }
  }
}

// Texts where copies of the literal come before the match, after it, inside
// runs the prefix reads, and at the edges of the text.
TEST(InnerLiteralTest, SearchesAgreeWithTheMachine) {
  const char* const patterns[] = {
      "\\w+@\\w+\\.com",
      "(\\w+)@(\\w+)\\.com",
      "\\s+Sherlock\\s+",
      "(?:a[^i]{4}|b)ing",
      "[0-9]+:[0-9]+",
      "\\b\\w+ of \\w+",
      "[a-z]*@",
      "(?m)^\\w*@$",
      "\\s+\u0428\u0435\u0440\u043B\u043E\u043A",
      "(\\d*)x(y*)",
      "\\s+Sherlock.*",
      "[0-9]+:.*:",
      "[a-zA-Z]\uFFFDg",
      "[a-z]+\uFFFD\\d",
      "[a-z]+\uFFFD:",
      // Class runs around a rare literal, whose groups the runs give.
      "([0-9]+):([0-9]+)",
      "([0-9]{4})-([0-9]{2})-([0-9]{2})",
      "(\\w+?)(@)(\\w{1,3})",
      // ... tried at the start the literal gives, with a last run that
      // prefers fewer characters (the longest mode takes its most), whether
      // the part after the literal can read it or not.
      "\\w+@\\w{1,3}?",
      "[0-9]+-[0-9]{1,2}-[0-9]{1,3}?",
      "(\\p{Cyrillic}+)-(\\p{Cyrillic}{2,})-",
      "(\\p{L}{2})-\\d",
      // A run read back from the copy that needs more members than some
      // copies have before them.
      "[a-z]{3,}:\\d",
      "((\\w{2,}))@",
  };
  std::string long_run(3000, 'a');
  const std::vector<std::string> texts = {
      "",
      "@",
      "a@b.com",
      "@@ x@ y@z.org a@b.com c@d.com",
      "abing bing aXXXXing axxxing",
      long_run + "@" + long_run + ".org " + long_run + "@b.com",
      std::string(500, '@') + "a@b.com" + std::string(500, '@'),
      "  Sherlock Holmes and  Sherlock\n Sherlocks Sherlock",
      "12:30 7: :5 1:2:3 x:y 99:",
      "1999-12-31 12345-12-31 2024-1-01 2024-01-012 -2020-02-02- 2020-02-2",
      "son of man and the Son of God of",
      "x@\n@\nab@\n\u0428\u0435\u0440\u043B\u043E\u043A \u0428\u0435\u0440\u043B\u043E\u043A",
      "xyy 12xy x 3x",
      "x@abcd y@z 1-22-333 12-1-9999 123-456-7 \u0430\u0431-\u0432\u0433-12 "
      "\u0433\u0434\u0435-\u0436-\u0437\u0438- \u0430\u0431\u0432-\u0433\u0434\u0435-- \u00E9z-5 "
      "z\u00E9-5",
      "ab:1 abc:2 :3 \u00E9:4 x\u00E9:5 xyzw: a@ ab@ a\u00E9@ \u00E9ab@ b\xC3@",
      // Stray and cut bytes, which read as U+FFFD, and U+FFFD itself.
      "nothing is s\x01\x86ingin\x9Bg a\x9B"
      "1 b\xE2\x82: c\uFFFDg d\uFFFD7",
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

// Walks every match of text as the find-all operations do, with one
// scratch, and tells whether the walk left the inner literal to the DFA.
bool WalkLeavesTheLiteral(const Regexp& re, const std::string& text) {
  const detail::Record& rec = detail::RecordOf(re);
  detail::Scratch scratch(rec);
  int caps[2];
  for (int pos = 0; pos <= static_cast<int>(text.size());) {
    if (!detail::Execute(rec, scratch, text, pos, caps)) break;
    pos = caps[1] > pos ? caps[1] : pos + 1;
  }
  return scratch.inners().gaveWay;
}

// Where each match begins where the one before ended (fields of a CSV line,
// whole lines), the literal skips nothing: the operation leaves it to the
// DFA, and every answer stays the machine's, also where the text goes on
// with matches far apart; where the literal does skip text, it is kept.
TEST(InnerLiteralTest, MatchesThatFollowOneAnotherLeaveTheLiteral) {
  std::string csv;
  for (int line = 0; line < 60; ++line) {
    csv += "alpha," + std::to_string(line) + ",,beta gamma," + std::string(line % 7, 'x') + "\n";
  }
  const std::string sparse = std::string(2000, ' ') + "z," + std::string(3000, 'y') + "\n,";
  const struct {
    const char* pattern;
    bool leaves;  // over csv
  } rows[] = {
      {"[^\\n]*\\n", true},
      {"[^,]*,", true},
      {"([^,\\n]*),", true},
      // Two matches in five begin after a space or a line end.
      {"[a-z0-9]*,", false},
      {"[^,]*,[0-9]+", false},
      {"\\w+,", false},
  };
  for (const auto& row : rows) {
    for (const bool longest : {false, true}) {
      const auto re = MustCompile(row.pattern, Perl, longest);
      ASSERT_TRUE(re) << row.pattern;
      ASSERT_NE(detail::SearchPlan::Of(*re).inner(), nullptr) << row.pattern;
      EXPECT_EQ(WalkLeavesTheLiteral(*re, csv), row.leaves) << row.pattern;
      EXPECT_FALSE(WalkLeavesTheLiteral(*re, sparse)) << row.pattern;
      for (const std::string& text : {csv, csv + sparse, sparse + csv}) {
        EXPECT_EQ(FirstExecutorDifference(*re, text, "<$0>"), "")
            << row.pattern << (longest ? " longest" : "");
      }
    }
  }
}

}  // namespace
}  // namespace regexp::testing
