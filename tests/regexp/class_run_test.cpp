// The class runs against the breadth-first machine: which patterns they
// take, and, for generated repetitions and sequences of classes of every
// kind, some of them in groups, over texts with characters of every length
// and bytes that are not UTF-8, the leftmost match and its groups from every
// position, in both matching modes.
#include "Regexp/class_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/strategy.h"
#include "tests/regexp/machine_search.h"
#include "tests/regexp/oracle/generate.h"
#include "tests/regexp/support.h"

namespace regexp {
namespace {

using detail::ClassRun;
using oracle::Shown;
using testing::MachineSearch;
using testing::MustCompile;
using testing::Show;

const ClassRun* RunOf(const Regexp& re) {
  return detail::RecordOf(re).plan->classRun();
}

// Compares the run's answer with the machine's from every position of
// text, reading the text byte by byte and, when the pattern has one,
// through its prefilter. Returns the number of differences.
int CompareEverywhere(const Regexp& re, std::string_view text) {
  const ClassRun* run = RunOf(re);
  if (run == nullptr) {
    ADD_FAILURE() << "/" << Shown(re.String()) << "/ should be a class run";
    return 1;
  }
  const detail::SearchPlan& plan = *detail::RecordOf(re).plan;
  int failures = 0;
  for (const detail::Prefilter* skip : {static_cast<const detail::Prefilter*>(nullptr),
                                        plan.prefilter ? &*plan.prefilter : nullptr}) {
    for (int pos = 0; pos <= static_cast<int>(text.size()); ++pos) {
      int start = -1;
      int end = -1;
      std::optional<Positions> got;
      ClassRun::Tally tally;
      // The groups too, as the search writes them while it reads the runs,
      // and as Groups reads them again for a match found otherwise.
      const int ncap = 2 * (re.NumSubexp() + 1);
      Positions written(static_cast<std::size_t>(ncap), -1);
      const ClassRun::Outcome outcome = run->Search(text, pos, detail::RecordOf(re).longest, tally,
                                                    start, end, skip, false, written);
      EXPECT_NE(outcome, ClassRun::Outcome::GaveWay)
          << "a fresh tally gives way only after dozens of runs";
      if (outcome == ClassRun::Outcome::Match) {
        got = Positions(static_cast<std::size_t>(ncap), -1);
        (*got)[0] = start;
        (*got)[1] = end;
        run->Groups(text, start, end, *got);
        written[0] = start;
        written[1] = end;
        if (written != *got) {
          ++failures;
          ADD_FAILURE() << "/" << Shown(re.String()) << "/ on \"" << Shown(text) << "\" from "
                        << pos << ": groups written by the search " << Show(written)
                        << ", read again " << Show(*got);
        }
      }
      const std::optional<Positions> want = MachineSearch(re, text, pos, ncap);
      if (Show(got) != Show(want)) {
        ++failures;
        ADD_FAILURE() << "/" << Shown(re.String()) << "/"
                      << (detail::RecordOf(re).longest ? " longest" : "") << " on \""
                      << Shown(text) << "\" from " << pos << (skip ? " with the prefilter" : "")
                      << ": class run " << Show(got) << ", machine " << Show(want);
      }
      // Anchored at pos: a match begins there exactly when the leftmost one
      // from pos does, and it is that match, groups and all; asked only
      // whether one begins there, an end no later than its own.
      if (skip == nullptr) {
        const bool begins = want && (*want)[0] == pos;
        Positions at(static_cast<std::size_t>(ncap), -1);
        int atEnd = -1;
        const bool matched =
            run->MatchAt(text, pos, detail::RecordOf(re).longest, false, atEnd, at);
        at[0] = matched ? pos : -1;
        at[1] = matched ? atEnd : -1;
        int anyAtEnd = -1;
        const bool anyAt =
            run->MatchAt(text, pos, detail::RecordOf(re).longest, true, anyAtEnd, {});
        const bool atAgrees = matched == begins && (!begins || at == *want) && anyAt == begins &&
                              (!begins || (anyAtEnd >= pos && anyAtEnd <= (*want)[1]));
        if (!atAgrees) {
          ++failures;
          ADD_FAILURE() << "/" << Shown(re.String()) << "/"
                        << (detail::RecordOf(re).longest ? " longest" : "") << " on \""
                        << Shown(text) << "\" at " << pos << ": anchored " << Show(at)
                        << " (any end " << anyAtEnd << "), machine from there " << Show(want);
        }
      }
      // Asked only whether there is a match: the same answer and start, and
      // an end no later than the match's, where a match of its own ends.
      ClassRun::Tally anyTally;
      int anyStart = -1;
      int anyEnd = -1;
      const ClassRun::Outcome any = run->Search(text, pos, detail::RecordOf(re).longest,
                                                anyTally, anyStart, anyEnd, skip, true);
      const bool anyAgrees =
          want ? any == ClassRun::Outcome::Match && anyStart == (*want)[0] &&
                     anyEnd >= anyStart && anyEnd <= (*want)[1] &&
                     MachineSearch(re, text.substr(0, static_cast<std::size_t>(anyEnd)),
                                   anyStart, 2) == Positions{anyStart, anyEnd}
               : any == ClassRun::Outcome::NoMatch;
      if (!anyAgrees) {
        ++failures;
        ADD_FAILURE() << "/" << Shown(re.String()) << "/ on \"" << Shown(text) << "\" from "
                      << pos << ", any end: [" << anyStart << ", " << anyEnd << "), machine "
                      << Show(want);
      }
    }
  }
  return failures;
}

TEST(ClassRunTest, WhichPatternsItTakes) {
  const struct {
    const char* pattern;
    bool run;
  } rows[] = {
      {"\\w+", true},
      {"[a-z]{3,8}", true},
      {".{1000}", true},
      {"\\p{L}*?", true},
      {"[^\\n]{2,}", true},
      {"(?i)k+", true},
      {"\\d?", true},
      {"[0-9a-f]{4}", true},
      {"(?s).*", true},
      {"\\w\\w+", true},
      {"a\\w+", false},
      {"(\\w+)", true},
      // Runs between word boundaries, whose ends are word characters and
      // that each need one.
      {"\\b\\w+", true},
      {"\\b\\w+\\b", true},
      {"\\b[A-Z][a-z]+\\b", true},
      {"\\bthe\\b", true},
      {"\\b(\\w+)\\s(\\w+)\\b", true},
      {"\\b\\s+", false},
      {"\\b\\w*\\b", false},
      {"\\b\\w+?\\b", false},
      {"\\b\\p{L}+\\b", false},
      {"\\b[a-z]+\\s+\\b", false},
      {"\\w+\\b", false},
      {"(\\b\\w+\\b)", false},
      {"\\B\\w+", false},
      {"\\w+\\d", false},
      {"\\w+|\\d", false},
      {"(?:\\w\\d)+", false},
      {"[a-z]+[a-z]*?", false},
      {"^\\w+", false},
      // Runs of several classes, each sharing no character with the next.
      {"\\w+\\s+\\w+", true},
      {"[A-Z][a-z]+", true},
      {"\\s+[A-Z][a-z]+\\s+", true},
      {"[0-9]{4}[a-f]{2}", true},
      {"\\w+?\\s\\w{2,3}?", true},
      {"\\w+\\s*\\w+", false},
      {"[a-z]+[a-c]", false},
      {"\\d+:\\d+x*", false},
      {"[a-z]+ing", false},
      // Groups around whole runs, outside any repetition.
      {"(\\w+) (\\w+)", true},
      {"([0-9]{4})([a-f]{2})", true},
      {"((\\p{Lu})(\\p{Ll}+)) (?P<second>\\p{Ll}+)()", true},
      {"(a){0}b", true},
      {"(\\w)+", false},
      {"(\\d){4}", false},
      {"(a)a", false},
      {"a(a+)", false},
      {"(\\w+)?", false},
      // A required literal rarer than a space or a letter is left to its
      // own scan, unless the runs lead by a class no more common (the `-`,
      // the `@`); a common one is read as a run like any other character.
      {"[0-9]{4}-[0-9]{2}", true},
      {"\\w+@\\w+\\.com", true},
      {"[a-z]+\\.com", false},
      {"(\\w+) of (\\w+)", false},
      {"\\w+ \\w+", true},
      {"[A-Z]+a[0-9]", true},
  };
  for (const auto& row : rows) {
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    EXPECT_EQ(RunOf(*re) != nullptr, row.run) << row.pattern;
  }
}

TEST(ClassRunTest, KnownTexts) {
  // Characters of one to four bytes, a surrogate's encoding, overlong forms
  // (of two bytes, and of three that would decode to a Cyrillic letter),
  // the three-byte characters at the edges of the valid ranges (U+0800,
  // U+D7FF, U+E000, U+FFFF), invalid sequences right after a letter of the
  // same length, a stray continuation byte, a lead byte cut off by the end.
  const std::string mixed =
      "ab1 \xC3\xA9t\xC3\xA9 \xD0\xBA\xD1\x8F\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80x"
      "\xED\xA0\x80y\xC0\x80z\x80\xD0\xB0\xE0\x90\x80\xD0\xB1\xE0\xA0\x80\xED\x9F\xBF"
      "\xEE\x80\x80\xEF\xBF\xBF\xED\xBF\xBF \xD0\xB0\xC1\x81 "
      "\xE4\xB8\xAD\xE0\x90\x80\xE4\xB8\xAD\xED\xA0\x80"
      "\n\xE2\x84\xAAk_\xE4\xB8";
  const char* patterns[] = {
      "\\w+",
      "\\w{2,3}",
      "\\w{2,3}?",
      "\\p{L}+",
      "\\p{Han}{1,2}",
      "[^a-z ]+",
      ".{3}",
      "(?s).{2}?",
      ".*",
      "\\x{FFFD}+",
      "(?i)k+",
      "\\S{2,}",
      "[\\x{80}-\\x{10FFFF}]+",
      "\\p{L}*?",
      "\\d?",
      "[^\\n]{4,6}",
      "\\p{Cyrillic}{2}",
      "\\w+\\s+\\w+",
      "\\p{L}{2,3}\\P{L}+?",
      "[A-Z\\x{C9}][a-z\\x{E9}]+",
      "\\w+\\W\\w{1,2}?",
      "\\S+\\s+\\S{3}",
      "[\\x{80}-\\x{10FFFF}]{2}",
      "[\\x{400}-\\x{4FF}]+",
  };
  for (const char* pattern : patterns) {
    for (bool longest : {false, true}) {
      auto re = MustCompile(pattern, Perl, longest);
      ASSERT_TRUE(re);
      EXPECT_EQ(CompareEverywhere(*re, mixed), 0) << pattern;
    }
  }
}

// Runs between word boundaries, against the machine from every position and
// over whole texts: words that begin or end with other word characters
// (digits, `_`, capitals), words at the edges of the text, characters
// beyond ASCII and stray bytes beside them.
TEST(ClassRunTest, RunsBetweenWordBoundariesAgreeWithTheMachine) {
  const std::vector<std::string> texts = {
      "",
      "The Lord said unto Moses, McDonald and LORD I A Ab _Ab Ab_ 3Ab Ab3 Ab",
      "the theme then the,the_the 1the the1 \xC3\xA9the the\xC3\xA9 the",
      "12:34 1:2:3 a12:34 12:34b 5:6_ :7 8:\n99:100",
      "ab1 \xC3\xA9t\xC3\xA9 \xD0\xBA\xD1\x8F\xE4\xB8\xAD x\xED\xA0\x80y\xC0\x80z\x80\n"
      "k_\xE4\xB8",
      "word  words, wordy word- -word word",
  };
  const char* const patterns[] = {
      "\\b\\w+",
      "\\b\\w+\\b",
      "\\b[A-Z][a-z]+\\b",
      "\\b[A-Z][a-z]+",
      "\\bthe\\b",
      "\\b(\\w+)\\s(\\w+)\\b",
      "\\b[a-z]{2,4}\\b",
      "\\b\\w+\\s+\\w+\\b",
      // Searched through its rare colon, then read by the runs from the
      // start the colon gives.
      "\\b(\\d+):(\\d+)\\b",
      "\\b(\\w+)\\W+?",
      "\\b[a-z]+[^a-z]+[a-z]+\\b",
      "\\bword\\b",
      "\\b[A-Z][a-z]{1,3}?",
  };
  // Patterns the runs must leave to other searches: a run that may be
  // empty, a last one that prefers fewer, classes beyond word characters.
  const char* const refused[] = {"\\b\\w+?\\b",      "\\b\\w*\\b",    "\\b[a-z]*x\\b",
                                 "\\b[a-z]+\\s+\\b", "\\b\\p{L}+\\b", "\\b[a-z]{2,4}?\\b",
                                 "\\b\\s+\\w+",      "\\b\\W+"};
  for (const char* pattern : refused) {
    for (const bool longest : {false, true}) {
      auto re = MustCompile(pattern, Perl, longest);
      ASSERT_TRUE(re);
      for (const std::string& text : texts) {
        for (int pos = 0; pos <= static_cast<int>(text.size()); ++pos) {
          const auto got = detail::doExecute(*re, nullptr, std::nullopt, text, pos, 4);
          EXPECT_EQ(got, MachineSearch(*re, text, pos, 4)) << pattern << " from " << pos;
        }
      }
    }
  }
  for (const char* pattern : patterns) {
    for (const bool longest : {false, true}) {
      auto re = MustCompile(pattern, Perl, longest);
      ASSERT_TRUE(re);
      ASSERT_NE(detail::SearchPlan::Of(*re).classRunShape(), nullptr) << pattern;
      for (const std::string& text : texts) {
        if (RunOf(*re) != nullptr) {
          EXPECT_EQ(CompareEverywhere(*re, text), 0) << pattern;
        }
        const auto all = re->FindAllStringSubmatchIndex(text, -1);
        const auto bounds = re->FindAllStringIndex(text, -1);
        const bool matches = re->MatchString(text);
        detail::ForceMachine(true);
        EXPECT_EQ(all, re->FindAllStringSubmatchIndex(text, -1)) << pattern;
        EXPECT_EQ(bounds, re->FindAllStringIndex(text, -1)) << pattern;
        EXPECT_EQ(matches, re->MatchString(text)) << pattern;
        detail::ForceMachine(false);
      }
    }
  }
}

// Tries between word boundaries that fail close together (most words are
// shorter than five letters) make the search give way, and no match is lost,
// neither by a single search nor over the whole text.
TEST(ClassRunTest, FailingTriesBetweenWordBoundariesGiveWay) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "a bc def, ghij ";
  const std::string without = text;
  text += "klmno p";
  auto re = MustCompile("\\b[a-z]{5}\\b");
  ASSERT_TRUE(re);
  const ClassRun* run = RunOf(*re);
  ASSERT_NE(run, nullptr);
  ClassRun::Tally tally;
  int start = -1;
  int end = -1;
  EXPECT_EQ(run->Search(text, 0, false, tally, start, end), ClassRun::Outcome::GaveWay);
  EXPECT_TRUE(tally.gaveWay);
  EXPECT_GT(start, 0);
  EXPECT_TRUE(re->MatchString(text));
  EXPECT_FALSE(re->MatchString(without));
  const auto one = re->FindStringIndex(text);
  const auto all = re->FindAllStringIndex(text, -1);
  detail::ForceMachine(true);
  const auto wantOne = re->FindStringIndex(text);
  const auto wantAll = re->FindAllStringIndex(text, -1);
  detail::ForceMachine(false);
  ASSERT_TRUE(wantOne);
  EXPECT_EQ(one, wantOne);
  EXPECT_EQ(all, wantAll);
}

// Sequences that begin with single characters go from one candidate of
// their literal scan to the next, past the nearby first characters that
// begin no match; and a bounded run in the middle is read up to its most
// only, which must still fail a run that is too long (`offff `).
TEST(ClassRunTest, LiteralLedSequencesAgreeWithTheMachine) {
  const std::string text =
      "of oof offf offff of  x of\tab oxf of_1 aab aaab ab abb abbb a \xC3\xA9 "
      "ooof of\xD0\xBA of";
  const char* patterns[] = {
      "of \\w+", "of\\s\\w", "(of) (\\w+)", "a{2}b{1,2} \\w", "ab{2} \\w+",
      "o{1,2}f{1,3} \\w", "of{2,3}\\s+",
  };
  for (const char* pattern : patterns) {
    for (bool longest : {false, true}) {
      auto re = MustCompile(pattern, Perl, longest);
      ASSERT_TRUE(re);
      EXPECT_EQ(CompareEverywhere(*re, text), 0) << pattern;
    }
  }
}

// A run far rarer than the first (a capital after spaces, a digit after
// letters) leads the search: from each of its members the runs before are
// read backwards and the rest forwards. The runs before must be ASCII and
// share nothing with it; bounded ones must fit whole, and a bounded first
// run lets the match begin inside it.
TEST(ClassRunTest, RareRunsLeadTheSearch) {
  const std::string text =
      "Ab  ab Abc\tXy  LORD  x1 ab12 a1b2 \xC3\xA9"
      "A  A  A\xC3\xA9  ab  12 x  Zz  \nQq"
      "   Abc 123 ab1234 abc12d  x12y zzz999q  AB  Ab";
  const struct {
    const char* pattern;
    std::size_t lead;
  } rows[] = {
      {"\\s+[A-Z][a-z]+\\s+", 1},
      {"(\\s+)([A-Z])([a-z]+?)", 1},
      {"[a-z]+[0-9]+", 1},
      {"\\s{1,2}[0-9]{2,3}[a-z]", 1},
      {"[a-z]{2}[0-9]{1,2}[a-z]", 1},
      {"[a-z]{1,2}\\s[A-Z]+", 2},
      {"(\\s)([a-z]+)([0-9]{2,})([\\sa-z])", 2},
      {"\\s+[A-Z]", 1},
      // Left to the first run: the run before shares the capitals, or a
      // class holds characters beyond ASCII, or none is rare enough.
      {"\\w+\\s+[A-Z]", 0},
      {"\\s+\\p{Lu}\\p{Ll}+", 0},
      {"[\u00E9 ]+[A-Z]", 0},
      {"\\w+\\s+\\w+", 0},
      {"[,;:]\\s+[A-Z]", 0},
  };
  for (const auto& row : rows) {
    for (const bool longest : {false, true}) {
      auto re = MustCompile(row.pattern, Perl, longest);
      ASSERT_TRUE(re);
      const ClassRun* run = RunOf(*re);
      ASSERT_NE(run, nullptr) << row.pattern;
      EXPECT_EQ(run->Lead(), row.lead) << row.pattern;
      EXPECT_EQ(CompareEverywhere(*re, text), 0) << row.pattern;
    }
  }
}

// Readings forward from lead members that overlap (each capital begins a
// long chain of runs that fails at its end) make the search give way,
// after a bounded stretch, with every answer kept.
TEST(ClassRunTest, OverlappingReadsFromTheLeadGiveWay) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "aA";
  text += "aAaAaAaAaAaA7";
  auto re = MustCompile("[a-z]+[A-Z][a-z]+[A-Z][a-z]+[A-Z][a-z]+[A-Z][a-z]+[A-Z][a-z]+[A-Z][0-9]");
  ASSERT_TRUE(re);
  const ClassRun* run = RunOf(*re);
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->Lead(), 1u);
  // From every position: where the search gives way, no match begins
  // between it and the place it says the search must go on from.
  const std::optional<Positions> only = MachineSearch(*re, text, 0, 2);
  ASSERT_TRUE(only);
  int gaveWay = 0;
  for (int pos = 0; pos <= (*only)[0]; ++pos) {
    ClassRun::Tally tally;
    int start = -1;
    int end = -1;
    const ClassRun::Outcome outcome = run->Search(text, pos, false, tally, start, end);
    if (outcome == ClassRun::Outcome::GaveWay) {
      ++gaveWay;
      EXPECT_GT(start, pos);
      EXPECT_LE(start, (*only)[0]) << "from " << pos;
    } else {
      ASSERT_EQ(outcome, ClassRun::Outcome::Match) << "from " << pos;
      EXPECT_EQ(start, (*only)[0]) << "from " << pos;
      EXPECT_EQ(end, (*only)[1]) << "from " << pos;
    }
  }
  EXPECT_GT(gaveWay, 4000) << "gives way within a few thousand bytes";
  const auto fast = re->FindAllStringIndex(text, -1);
  detail::ForceMachine(true);
  const auto machine = re->FindAllStringIndex(text, -1);
  detail::ForceMachine(false);
  ASSERT_TRUE(fast && machine);
  EXPECT_EQ(*fast, *machine);
}

// The places between runs are kept on the stack up to a count of runs, and
// read again beyond it: sequences of 15 to 17 runs, groups at both ends,
// take both ways.
TEST(ClassRunTest, LongSequencesKeepTheirGroups) {
  const std::string text = "x1a2b3c4d5e6f7g8h9 1a2b3c4d5e6f7g8h9i 1a2b3c4d5e6f7g8h9ij";
  for (const int runs : {15, 16, 17}) {
    // \d and a letter in turn, the letter wider each time: `(\d)[a-b]\d[a-c]...`.
    std::string pattern = "(\\d)";
    for (int k = 1; k < runs - 1; ++k) {
      pattern += k % 2 == 1 ? "[a-" + std::string(1, static_cast<char>('a' + k / 2)) + "]" : "\\d";
    }
    pattern += runs % 2 == 0 ? "([a-z]+)" : "(\\d+)";
    for (const bool longest : {false, true}) {
      auto re = MustCompile(pattern, Perl, longest);
      ASSERT_TRUE(re) << pattern;
      EXPECT_EQ(CompareEverywhere(*re, text), 0) << pattern;
    }
  }
}

TEST(ClassRunTest, GeneratedRepetitionsAgreeWithTheMachine) {
  oracle::Rng rng(oracle::SeedFromEnvironment(20261218));
  const long cases = oracle::CasesFromEnvironment(3000);
  const char* classes[] = {
      "a",         "\\w",       "\\W", ".",   "(?s:.)", "[a-c]",  "[^a-c]",
      "\\p{L}",    "\\p{Lu}",   "\\s", "\\d", "(?i:k)", "(?i:é)", "[\\x{80}-\\x{FFFF}]",
      "\\x{FFFD}", "[^\\n\\r ]"};
  int failures = 0;
  for (long i = 0; i < cases && failures < 10; ++i) {
    std::string pattern = classes[rng.Below(std::size(classes))];
    const int min = rng.Below(4);
    int max = -1;  // the most characters a match may take; -1 for no bound
    switch (rng.Below(6)) {
      case 0:
        pattern += "*";
        break;
      case 1:
        pattern += "+";
        break;
      case 2:
        pattern += "?";
        max = 1;
        break;
      case 3:
        pattern += "{" + std::to_string(min) + "}";
        max = min;
        break;
      case 4:
        pattern += "{" + std::to_string(min) + ",}";
        break;
      default:
        max = min + rng.Below(4);
        pattern += "{" + std::to_string(min) + "," + std::to_string(max) + "}";
    }
    if (rng.OneIn(3)) pattern += "?";
    const bool longest = rng.OneIn(3);
    auto re = FullCompile(pattern, oracle::GenerateFlags(rng), longest);
    ASSERT_TRUE(re.has_value()) << pattern;
    // X{0} is the empty pattern, not a run.
    if (max == 0) {
      EXPECT_EQ(RunOf(**re), nullptr) << pattern;
      continue;
    }
    std::string text = oracle::GenerateText(rng, oracle::Dialect::Velmora);
    text += oracle::GenerateText(rng, oracle::Dialect::Velmora);
    failures += CompareEverywhere(**re, text);
  }
  EXPECT_EQ(failures, 0);
}

TEST(ClassRunTest, GeneratedSequencesAgreeWithTheMachine) {
  oracle::Rng rng(oracle::SeedFromEnvironment(20261219));
  const long cases = oracle::CasesFromEnvironment(3000);
  // Classes that share characters with some of the others and not with the rest.
  const char* classes[] = {
      "a",     "b",      "\\w",    "\\W",    "\\s",    "\\S",       "\\d",
      "[a-c]", "[^a-c]", "\\p{L}", "\\P{L}", "(?i:k)", "\\x{FFFD}", "[\\x{80}-\\x{FFFF}]",
      "ab",    "(?i)ak"};
  const char* counts[] = {"", "+", "+?", "{2}", "{1,2}", "{1,3}?", "{2,}", "*", "?"};
  int failures = 0;
  int taken = 0;
  for (long i = 0; i < cases && failures < 10; ++i) {
    // Some repetitions, and some spans of them, in groups; now and then an
    // empty group between two.
    std::string pattern;
    int open = 0;
    for (int k = 2 + rng.Below(2); k > 0; --k) {
      if (rng.OneIn(4)) {
        pattern += "(";
        ++open;
      }
      if (rng.OneIn(8)) pattern += "()";
      pattern += classes[rng.Below(std::size(classes))];
      pattern += counts[rng.Below(std::size(counts))];
      if (open > 0 && rng.OneIn(2)) {
        pattern += ")";
        --open;
      }
    }
    pattern.append(static_cast<std::size_t>(open), ')');
    auto re = FullCompile(pattern, oracle::GenerateFlags(rng), rng.OneIn(3));
    ASSERT_TRUE(re.has_value()) << pattern;
    if (RunOf(**re) == nullptr) continue;
    ++taken;
    std::string text = oracle::GenerateText(rng, oracle::Dialect::Velmora);
    text += oracle::GenerateText(rng, oracle::Dialect::Velmora);
    failures += CompareEverywhere(**re, text);
  }
  EXPECT_EQ(failures, 0);
  // The comparison means something only if many generated sequences are taken.
  EXPECT_GT(taken, cases / 10);
}

// Runs and gaps of every length around sixteen bytes, so that they end at
// every place of a block the runs read at once, each ended by a character
// of another kind: ASCII, longer sequences, bytes that are not UTF-8. The
// classes hold ASCII ranges of every count up to more than a block can test,
// some members beyond ASCII or none.
TEST(ClassRunTest, LongRunsAndGapsAgreeWithTheMachine) {
  const char* enders[] = {" ",  "\n", "\xC3\xA9",         "\xD0\xBA", "\xE4\xB8\xAD",
                          "~",  "_",  "\xF0\x9F\x98\x80", "\x80",     "\xE4\xB8"};
  const char* patterns[] = {
      "[a-z]+",       "\\w+",          "\\w+\\s+\\w+",     ".{20}",          "[^a]{17,}",
      "\\S+",        "\\W+",          "\\p{L}+",           "[b-d]{3,}",      "\\d+",
      "\\P{L}+",     "(?i)[k-m]+",    "[^\\n]{16}",        "[a-z]{8,13}",    "\\s{2,}",
      "[0-9A-Z_a-z~!#%&*]+",             "[a-z~]+\\s[a-z~]+",  "[\\x{80}-\\x{10FFFF}]+",
  };
  for (const char* ender : enders) {
    std::string text;
    for (const int n : {1, 15, 16, 17, 31, 33}) {
      for (int k = 0; k < n; ++k) text += static_cast<char>('a' + (k * 7) % 26);
      text += ender;
      text.append(static_cast<std::size_t>(n), ' ');
      text += ender;
      text += "9";
    }
    for (const char* pattern : patterns) {
      for (bool longest : {false, true}) {
        auto re = MustCompile(pattern, Perl, longest);
        ASSERT_TRUE(re);
        EXPECT_EQ(CompareEverywhere(*re, text), 0) << pattern << " ended by " << Shown(ender);
      }
    }
  }
}

// A run that needs its first few members (three to 32, of a class with
// none beyond ASCII) is found by them 64 bytes at a time: runs one short,
// just long enough and one longer, beginning at every offset of a window
// and running across the next, between non-members of both kinds.
TEST(ClassRunTest, RunsFoundByTheirFirstMembersAgreeWithTheMachine) {
  const char* const patterns[] = {"[a-z]{3}",  "[a-z]{8,13}", "[A-Za-z]{8,13}?", "\\d{3,}",
                                  "[a-z]{32}", "[a-z]{32,}?", "\\w{5,7}"};
  // Runs of letters and runs of digits, each between a stray byte, spaces,
  // a two-byte letter or a hyphen.
  std::vector<std::string> texts;
  for (const int length : {2, 3, 4, 7, 8, 9, 13, 14, 31, 32, 33, 64, 65}) {
    for (const char first : {'a', '0'}) {
      std::string text;
      for (int offset = 0; offset < 70; offset += 3) {
        text.append(static_cast<std::size_t>(offset % 7), offset % 2 == 0 ? ' ' : '\xE9');
        for (int k = 0; k < length; ++k) {
          text += static_cast<char>(first + k % (first == 'a' ? 26 : 10));
        }
        text += offset % 5 == 0 ? "\xC3\xA9" : "-";
      }
      texts.push_back(text);
    }
  }
  for (const char* pattern : patterns) {
    for (const bool longest : {false, true}) {
      auto re = MustCompile(pattern, Perl, longest);
      ASSERT_TRUE(re);
      ASSERT_NE(RunOf(*re), nullptr) << pattern;
      for (const std::string& text : texts) {
        EXPECT_EQ(CompareEverywhere(*re, text), 0) << pattern << " on " << Shown(text);
      }
    }
  }
}

// Prose where most runs begin no match: the runs give way to the DFA, which
// goes on from where they stopped; where most runs match, they go on to the
// end. Every operation keeps the machine's answers.
TEST(ClassRunTest, GivingWayKeepsEveryAnswer) {
  std::string prose;
  oracle::Rng rng(7);
  for (int word = 0; word < 3000; ++word) {
    const int length = 1 + rng.Below(word % 50 == 0 ? 14 : 7);
    for (int k = 0; k < length; ++k)
      prose += static_cast<char>((k == 0 && rng.OneIn(4) ? 'A' : 'a') + rng.Below(26));
    prose += rng.OneIn(12) ? "\n" : rng.OneIn(8) ? ", " : " ";
  }
  const struct {
    const char* pattern;
    bool givesWay;
  } rows[] = {
      // A member beyond ASCII: its runs are read one by one.
      {"[a-z\u00E9]{8,13}", true},
      // Found by its first eight letters, 64 bytes at a time: the shorter
      // runs are passed over, not tried.
      {"[a-z]{8,13}", false},
      // Read from its capitals, not from every space: no failed run at
      // every word.
      {"\\s+[A-Z][a-z]+\\s+", false},
      // Most words are shorter than six letters: a failed run at almost
      // every space.
      {"\\s+[a-z]{6,}\\s+", true},
      {"\\w+\\s+\\w+", false},
      {".{20}", false},
      // Capitals begin a word one time in four: most such words are too
      // short, but their failed runs lie some twenty bytes apart.
      {"[A-Z][a-z]{5,}", false},
  };
  for (const auto& row : rows) {
    auto re = MustCompile(row.pattern);
    ASSERT_TRUE(re);
    const ClassRun* run = RunOf(*re);
    ASSERT_NE(run, nullptr) << row.pattern;
    ClassRun::Tally tally;
    int start = -1;
    int end = -1;
    int pos = 0;
    ClassRun::Outcome outcome = ClassRun::Outcome::Match;
    while (outcome == ClassRun::Outcome::Match && pos <= static_cast<int>(prose.size())) {
      outcome = run->Search(prose, pos, false, tally, start, end);
      pos = end > pos ? end : pos + 1;
    }
    EXPECT_EQ(outcome == ClassRun::Outcome::GaveWay, row.givesWay) << row.pattern;
    EXPECT_EQ(tally.gaveWay, row.givesWay) << row.pattern;
    if (outcome == ClassRun::Outcome::GaveWay) {
      // No match begins between the search's start and where it stopped.
      const std::optional<Positions> next = MachineSearch(*re, prose, pos > end ? end : pos, 2);
      ASSERT_TRUE(next) << row.pattern;
      EXPECT_GE((*next)[0], start) << row.pattern;
    }

    const auto fast = re->FindAllStringIndex(prose, -1);
    detail::ForceMachine(true);
    const auto machine = re->FindAllStringIndex(prose, -1);
    detail::ForceMachine(false);
    ASSERT_TRUE(fast && machine) << row.pattern;
    EXPECT_EQ(*fast, *machine) << row.pattern;
  }
}

// A single search that the runs give up on goes on from where they stopped,
// and still finds the match far behind, with its groups.
TEST(ClassRunTest, SingleSearchesGoOnWhereTheRunsGiveWay) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "ab cd ef ";
  const std::string without = text;
  text += " abcdefgh z";
  for (const char* pattern : {"\\s+[a-z]{6,}\\s+", "(\\s+)([a-z]{6,})\\s+"}) {
    auto re = MustCompile(pattern);
    ASSERT_TRUE(re);
    const ClassRun* run = RunOf(*re);
    ASSERT_NE(run, nullptr) << pattern;
    ClassRun::Tally tally;
    int start = -1;
    int end = -1;
    ASSERT_EQ(run->Search(text, 0, false, tally, start, end), ClassRun::Outcome::GaveWay)
        << pattern << ": the text should make the runs give way";
    EXPECT_TRUE(re->MatchString(text)) << pattern;
    EXPECT_FALSE(re->MatchString(without)) << pattern;
    const auto bounds = re->FindStringIndex(text);
    const auto groups = re->FindStringSubmatchIndex(text);
    EXPECT_FALSE(re->FindStringSubmatchIndex(without)) << pattern;
    detail::ForceMachine(true);
    const auto wantBounds = re->FindStringIndex(text);
    const auto wantGroups = re->FindStringSubmatchIndex(text);
    detail::ForceMachine(false);
    ASSERT_TRUE(wantBounds) << pattern;
    EXPECT_EQ(bounds, wantBounds) << pattern;
    EXPECT_EQ(groups, wantGroups) << pattern;
  }
}

// What SearchAhead hands out in one call is what Search finds one match at
// a time, each from the end of the one before: the same matches, the same
// stop (before an empty match, at the search that gives way, at the end)
// and the same tally, over a whole text walked batch after batch.
TEST(ClassRunTest, SearchAheadFindsWhatSearchFindsOneByOne) {
  std::string prose;
  oracle::Rng rng(11);
  const char* const words[] = {"the",    "Lord",   "said",           "unto", "Moses", "князь",
                               "Андрей", "图书馆", "e\u0301t\u00E9", "1611", "x"};
  for (int word = 0; word < 2000; ++word) {
    prose += words[rng.Below(std::size(words))];
    prose += rng.OneIn(10) ? "\n" : rng.OneIn(9) ? ", " : rng.OneIn(30) ? "\xFF " : " ";
  }
  const char* const patterns[] = {
      "\\w+",
      "\\p{L}+",
      "[а-яё]+",
      "a*",
      "[a-z]{8,13}",
      "[a-z]{2,}?",
      "\\w+\\s+\\w+",
      "\\s+[A-Z][a-z]+\\s+",
      "\\p{L}+\\s+\\p{L}+",
      "[0-9]+\\s+",
      "\\s+[a-z]{5,}\\s+",
  };
  // The walks must meet every way a batch ends.
  bool sawGiveWay = false;
  bool sawEmpty = false;
  bool sawEnd = false;
  for (const char* pattern : patterns) {
    for (const bool longest : {false, true}) {
      auto re = MustCompile(pattern);
      ASSERT_TRUE(re);
      const ClassRun* run = RunOf(*re);
      ASSERT_NE(run, nullptr) << pattern;
      const auto& plan = *detail::RecordOf(*re).plan;
      const detail::Prefilter* skip = plan.prefilter ? &*plan.prefilter : nullptr;
      for (const std::size_t room : {std::size_t{1}, std::size_t{3}, std::size_t{32}}) {
        SCOPED_TRACE(::testing::Message()
                     << "/" << pattern << "/" << (longest ? " longest" : "") << ", room " << room);
        ClassRun::Tally batched;
        ClassRun::Tally single;
        std::vector<detail::MatchBounds> out(room);
        int pos = 0;
        for (int batches = 0; batches < 10000; ++batches) {
          bool exhausted = false;
          const std::size_t got =
              run->SearchAhead(prose, pos, longest, batched, skip, out, exhausted);
          // The same walk by Search alone.
          std::vector<detail::MatchBounds> want;
          bool ended = false;
          for (int from = pos; want.size() < room;) {
            int start = -1;
            int end = -1;
            const ClassRun::Outcome outcome =
                run->Search(prose, from, longest, single, start, end, skip);
            if (outcome == ClassRun::Outcome::NoMatch) ended = true;
            sawEmpty = sawEmpty || (outcome == ClassRun::Outcome::Match && start == end);
            if (outcome != ClassRun::Outcome::Match || start == end) break;
            want.push_back({start, end});
            from = end;
          }
          ASSERT_EQ(Show(std::span(out).first(got)), Show(want)) << "from " << pos;
          EXPECT_EQ(exhausted, ended) << "from " << pos;
          EXPECT_EQ(batched.failed, single.failed);
          EXPECT_EQ(batched.found, single.found);
          EXPECT_EQ(batched.scanned, single.scanned);
          EXPECT_EQ(batched.gaveWay, single.gaveWay);
          sawGiveWay = sawGiveWay || batched.gaveWay;
          sawEnd = sawEnd || exhausted;
          if (got == 0 || exhausted || batched.gaveWay) break;
          pos = out[got - 1].end;
        }
      }
    }
  }
  EXPECT_TRUE(sawGiveWay && sawEmpty && sawEnd);
}

}  // namespace
}  // namespace regexp
