// The lazy DFA and the executor choice around it: cases where an automaton
// is easy to get wrong (conditions judged from both neighbours, case-folding
// orbits, invalid UTF-8 read forwards and backwards, empty matches, longest
// mode, searches resumed in the middle of a text, start conditions) give the
// same answer with the breadth-first machine forced and with the automatic
// choice, at every start position and capture count; and the automaton's
// bounded cache is emptied, or given up, without changing an answer.
#include "Regexp/dfa.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/strategy.h"
#include "tests/regexp/support.h"

namespace regexp::testing {
namespace {

// Restores the executor switch however a test ends.
class MachineSwitch {
 public:
  MachineSwitch() : was_(detail::MachineForced()) {}
  ~MachineSwitch() { detail::ForceMachine(was_); }
  MachineSwitch(const MachineSwitch&) = delete;
  MachineSwitch& operator=(const MachineSwitch&) = delete;

 private:
  bool was_;
};

struct Case {
  const char* pattern;
  std::uint16_t flags;
  std::string text;
};

const std::uint16_t Multi = Perl & ~OneLine;

std::vector<Case> TrickyCases() {
  return {
      // Line and text conditions, single- and multi-line, and their empty matches.
      {"(?m)^\\w+$", Perl, "ab\ncd\n\nef\r\ngh"},
      {"^$", Multi, "a\n\nb\n"},
      {"$", Multi, "a\nb\n"},
      {"^", Multi, "\n\na\n"},
      {"a$", Perl, "a\na"},
      {"a$", Multi, "a\r\na\n"},
      {"\\Aa|b\\z", Perl, "abab"},
      {"^abc", Perl, "abcabc"},
      {"\\Aabc|\\Aab", Perl, "abcab"},
      {"a^b|c", Perl, "a^bc"},
      {"(?m)^b|a$", Perl, "a\nb"},
      // Word boundaries: ASCII only, so é is no word character.
      {"\\bx\\b", Perl, "\xC3\xA9x\xC3\xA9 x_x x"},
      {"\\b", Perl, "ab cd"},
      {"\\B", Perl, "ab cd\xC3\xA9"},
      {"\\Bb", Perl, "ab b"},
      {"\\bfoo\\b", Perl, "afoo foo foob"},
      {"\\b\\B", Perl, "a b"},
      {"x*\\b", Perl, "xx yx"},
      // A condition that holds only once the next character is known leads
      // back into a loop whose instructions were already visited there.
      {"(?: \\b\\w|ab|\\B||[\\x{e9}a]){2,}", Perl | FoldCase, " ba\xC3\x89kA_\n"},
      {"(?:\\B|x|)+y?", Perl, "axxa ax"},
      {"(?i)\\bK\\w*", Perl,
       "\xE2\x84\xAA"
       "elvin kelvin Kelvin"},
      // Case folding orbits.
      {"(?i)k", Perl, "kK\xE2\x84\xAAx"},
      {"(?i)s+", Perl, "sS\xC5\xBFx ss"},
      {"(?i)\xCF\x83+", Perl, "\xCE\xA3\xCF\x83\xCF\x82\xCE\xA3 x"},
      {"(?i)[k-m]+", Perl,
       "\xE2\x84\xAA"
       "lMx"},
      {"(?i)stra\xC3\x9F"
       "e",
       Perl,
       "STRA\xC3\x9F"
       "E strasse"},
      // Invalid UTF-8: a stray byte is U+FFFD of width 1, read either way.
      {".", Perl,
       "\xFF\xFE"
       "a"},
      {"\\x{FFFD}+", Perl,
       "\xE2\x82"
       "a\xEF\xBF\xBD\xC3"},
      {"[^a]+", Perl,
       "\xC3\xA9\xA9\xE2\x82\xAC\xAC"
       "a\xF0\x9F\x98\x80\x80"},
      {"\xC3\xA9+", Perl, "\xC3\xA9\xA9\xC3\xA9\xC3\xA9"},
      {".+b", Perl,
       "a\xF0\x9F\x98\x80\x80"
       "b\xE2\x82\xAC"
       "b"},
      {"\\x{FFFD}b|\xE2\x82\xAC", Perl,
       "\xE2\x82\xAC"
       "b\xAC"
       "b\xE2\x82"
       "b"},
      {"[^\\x{0}-\\x{7F}]+|\\p{Han}", Perl,
       "\xED\xA0\x80 \xE0\x80\x80 \xE4\xB8\x80\x80\xE4\xB8\x80\xC3\xA9\xDF\xBF "
       "\xEF\xBF\xBF\xE4\xB8"},
      {"\\p{Han}+|\\x{FFFD}", Perl, "\x80\xE4\xB8\x80\xE4\xB8\xE4\xB8\x80\xC3"},
      {"[\\x{10000}-\\x{10FFFF}]+", Perl,
       "a\xF0\x9F\x98\x80\xF0\x9F\x98\x81"
       "b\xF4\x90\x80\x80"},
      // Empty matches and nullable loops.
      {"a*", Perl, "baaac"},
      {"a*?", Perl, "aa"},
      {"|b", Perl, "abc"},
      {"()", Perl, "ab"},
      {"(a|)+", Perl, "aab"},
      {"(a*)*b", Perl, "aaab ab b"},
      {"", Perl, ""},
      {"x*", Perl, ""},
      // Priority of alternatives and repetitions, and leftmost-longest.
      {"a|ab", Perl, "xab"},
      {"(a|ab)(c|bcd)(d*)", Perl, "abcd"},
      {"a+?b|a+", Perl, "aaab aa"},
      {"Isa|Isaac|I", Perl, "Isaac Isa I"},
      {"(a+|b+)*c?", Perl, "abba c"},
      {"(\\w+)@(\\w+)\\.com", Perl, "mail abram@ur.com, isaac@moriah.com!"},
      {"(a|b)*?c", Perl, "ababc abc"},
      // Unicode classes and a pattern that cannot match.
      {"\\p{Greek}+|\\p{Han}", Perl, "\xCE\xB1\xCE\xB2 \xE5\x8C\x97 x"},
      {"\\pL+", Perl, "\xD0\x9C\xD0\xBE\xD1\x81 abc 12"},
      {"[^\\x00-\\x{10FFFF}]", Perl, "abc"},
      // Literals and literal sets, including with (?i).
      {"Jerusalem", Perl, "to Jerusalem and Jerusalem"},
      {"(?i)jerusalem", Perl, "JERUSALEM jerusalem"},
      {"Abraham|Isaac|Jacob", Perl, "Isaac, Jacob and Abraham"},
  };
}

// Every search the operations make: every start position, as a match test,
// for the bounds and for all groups, over the string and the byte list.
std::string Searches(const Regexp& re, const std::string& text) {
  std::string out;
  const int all = regexp::detail::RecordOf(re).prog.numCap;
  for (int pos = 0; pos <= static_cast<int>(text.size()); ++pos) {
    for (const int ncap : {0, 2, all}) {
      out += Show(detail::doExecute(re, nullptr, std::nullopt, text, pos, ncap));
      out += Show(detail::doExecute(re, nullptr, AsBytes(text), {}, pos, ncap));
    }
    out += '\n';
  }
  out += Show(re.FindAllStringSubmatchIndex(text, -1));
  out += re.ReplaceAllString(text, "<$0>");
  return out;
}

std::string Both(const Regexp& re, const std::string& text, bool forced) {
  detail::ForceMachine(forced);
  return Searches(re, text);
}

// The bounds from the two automata alone (the forward one for the end, the
// reversed program's for the start), at every start position; the
// executor's own fall-back to the machine cannot hide a wrong answer here.
std::string AutomataBounds(const Regexp& re, const std::string& text) {
  const detail::SearchPlan& plan = detail::SearchPlan::Of(re);
  detail::Dfa forward(regexp::detail::RecordOf(re).prog, plan.classes(),
                      regexp::detail::RecordOf(re).longest,
                      {nullptr, regexp::detail::RecordOf(re).prefix});
  detail::Dfa reverse(plan.reverse(), plan.classes(), true);
  const bool anchored = (regexp::detail::RecordOf(re).cond & detail::EmptyBeginText) != 0;
  std::string out;
  for (int pos = 0; pos <= static_cast<int>(text.size()); ++pos) {
    if (regexp::detail::RecordOf(re).cond == detail::EmptyImpossible || (anchored && pos > 0)) {
      out += "absent";
      continue;
    }
    const detail::Dfa::Result end = forward.searchForward(text, pos, anchored, false);
    if (end.outcome != detail::Dfa::Outcome::Match) {
      out += end.outcome == detail::Dfa::Outcome::Failed ? "failed" : "absent";
      continue;
    }
    const detail::Dfa::Result start = reverse.searchReverse(text, pos, end.pos);
    out += start.outcome == detail::Dfa::Outcome::Match ? Show(Positions{start.pos, end.pos})
                                                        : "no start";
  }
  return out;
}

std::string MachineBounds(const Regexp& re, const std::string& text) {
  detail::ForceMachine(true);
  std::string out;
  for (int pos = 0; pos <= static_cast<int>(text.size()); ++pos) {
    out += Show(detail::doExecute(re, nullptr, std::nullopt, text, pos, 2));
  }
  return out;
}

TEST(DfaTest, TrickyCasesAgreeWithTheMachine) {
  MachineSwitch restore;
  for (const Case& c : TrickyCases()) {
    for (const bool longest : {false, true}) {
      const auto re = MustCompile(c.pattern, c.flags, longest);
      if (!re) continue;
      SCOPED_TRACE(std::string("pattern /") + c.pattern + "/ flags " + std::to_string(c.flags) +
                   (longest ? " longest" : " first") + " text \"" + c.text + "\"");
      EXPECT_EQ(AutomataBounds(*re, c.text), MachineBounds(*re, c.text));
      EXPECT_EQ(Both(*re, c.text, false), Both(*re, c.text, true));
    }
  }
}

// Texts built from pieces that test reading UTF-8 a byte at a time: every
// sequence length, the characters on both sides of each length change, a
// surrogate, overlong forms, stray and missing continuation bytes, and
// sequences cut off by the end of the text.
std::string Utf8Text(unsigned seed, bool valid) {
  static const char* const validPieces[] = {"a",
                                            " ",
                                            "\n",
                                            "_",
                                            "\x7F",
                                            "\xC2\x80",
                                            "\xC3\xA9",
                                            "\xDF\xBF",
                                            "\xE0\xA0\x80",
                                            "\xE4\xB8\x80",
                                            "\xED\x9F\xBF",
                                            "\xEE\x80\x80",
                                            "\xEF\xBF\xBF",
                                            "\xEF\xBF\xBD",
                                            "\xF0\x90\x80\x80",
                                            "\xF0\x9F\x98\x80",
                                            "\xF4\x8F\xBF\xBF",
                                            "\xCE\xA3",
                                            "\xCF\x82",
                                            "\xE2\x84\xAA",
                                            "k",
                                            "\xC5\xBF",
                                            "s",
                                            "\xD0\x96"};
  static const char* const invalidPieces[] = {
      "\x80",         "\xBF",         "\xC0\x80",         "\xC1\xBF",         "\xE0\x80\x80",
      "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
      "\xFF",         "\xC3",         "\xE4\xB8",         "\xF0\x9F\x98"};
  std::string text;
  for (int i = 0; i < 24; ++i) {
    seed = seed * 1103515245U + 12345U;
    const unsigned pick = seed >> 16;
    if (!valid && pick % 5 == 0) {
      text += invalidPieces[pick / 5 % std::size(invalidPieces)];
    } else {
      text += validPieces[pick / 5 % std::size(validPieces)];
    }
  }
  return text;
}

// Reading bytes gives the machine's bounds on valid text and hands malformed
// text to the character-level reading, forwards and backwards, for classes
// that span the UTF-8 length changes, folding orbits that cross lengths, and
// conditions next to non-ASCII characters.
TEST(DfaTest, ByteReadingAgreesWithTheMachineOnEveryUtf8Length) {
  MachineSwitch restore;
  const char* const patterns[] = {
      "[\\x{7F}-\\x{80}]+",
      "[\\x{7FF}\\x{800}]+|[\\x{FFFF}-\\x{10000}]",
      "[^\\x{80}-\\x{7FF}]+",
      "\\p{L}+",
      "(?i)\\x{3C3}+|k+|s\\w",
      "\\b\\w+\\b|\\B.",
      "(?s).{3}",
      "\\x{FFFD}+",
      "[\\x{D7FF}\\x{E000}-\\x{10FFFF}]+",
      "(?m)^.+$",
  };
  for (const char* pattern : patterns) {
    for (const bool longest : {false, true}) {
      const auto re = MustCompile(pattern, Perl, longest);
      ASSERT_NE(re, nullptr);
      for (unsigned seed = 1; seed <= 12; ++seed) {
        for (const bool valid : {true, false}) {
          const std::string text = Utf8Text(seed, valid);
          SCOPED_TRACE(std::string("pattern /") + pattern + (longest ? "/ longest" : "/ first") +
                       " text \"" + text + "\"");
          EXPECT_EQ(AutomataBounds(*re, text), MachineBounds(*re, text));
          EXPECT_EQ(Both(*re, text, false), Both(*re, text, true));
        }
      }
    }
  }
}

// Valid text is read by bytes alone; the first malformed byte, and a
// character cut off by either end of the searched stretch, send the search
// to the character-level reading.
TEST(DfaTest, MalformedTextIsReadByCharacters) {
  const auto re = MustCompile("\\p{L}+");
  ASSERT_NE(re, nullptr);
  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  struct Row {
    std::string text;
    int pos;
    bool forward;  // else backward from the end of the text
    bool byCharacters;
  };
  const Row rows[] = {
      {"\xD0\x96\xD0\xB8\xE4\xB8\x80 abc", 0, true, false},
      {"abc \xD0\x96\xD0\xB8\xF0\xA0\x80\x80", 0, false, false},
      {"\xD0\x96\xD0\xB8\xE4\xB8\x80", 1, true, true},
      {"\xD0\x96\xD0\xB8\xE4\xB8\x80", 1, false, true},
      {"\xD0\x96\xD0\xB8\xE4\xB8", 0, true, true},
      {"\xD0\x96\xED\xA0\x80\xD0\x96", 0, true, true},
      {"\xD0\x96\xED\xA0\x80\xD0\x96", 0, false, true},
      {"\xD0\x96\xC0\x80", 0, true, true},
  };
  for (const Row& row : rows) {
    detail::Dfa forward(regexp::detail::RecordOf(*re).prog, plan.classes(), false);
    detail::Dfa reverse(plan.reverse(), plan.classes(), true);
    const int size = static_cast<int>(row.text.size());
    detail::Dfa& dfa = row.forward ? forward : reverse;
    const detail::Dfa::Result r = row.forward
                                      ? forward.searchForward(row.text, row.pos, false, false)
                                      : reverse.searchReverse(row.text, row.pos, size);
    EXPECT_NE(r.outcome, detail::Dfa::Outcome::Malformed);
    EXPECT_NE(r.outcome, detail::Dfa::Outcome::Failed);
    EXPECT_EQ(dfa.readRunes(), row.byCharacters)
        << "\"" << row.text << "\" from " << row.pos << (row.forward ? " forwards" : " backwards");
  }
}

// Known answers, so that agreement cannot hide a common fault.
TEST(DfaTest, KnownAnswers) {
  MachineSwitch restore;
  detail::ForceMachine(false);
  struct Row {
    const char* pattern;
    std::uint16_t flags;
    bool longest;
    const char* text;
    int pos;
    Positions want;  // empty: no match
  };
  const Row rows[] = {
      {"a|ab", Perl, false, "xab", 0, {1, 2}},
      {"a|ab", Perl, true, "xab", 0, {1, 3}},
      {"\\bx\\b", Perl, false, "\xC3\xA9x\xC3\xA9", 0, {2, 3}},
      {"\\Bb", Perl, false, "ab", 1, {1, 2}},
      {"^b", Multi, false, "a\nb", 0, {2, 3}},
      {"^b", Perl, false, "a\nb", 0, {}},
      {"a$", Perl, false, "a\n", 0, {}},
      {"a$", Multi, false, "a\r\nb", 0, {}},
      {".", Perl, false, "\xFF", 0, {0, 1}},
      {"\\x{FFFD}", Perl, false, "a\xE2\x82", 0, {1, 2}},
      {"a*?", Perl, false, "aaa", 0, {0, 0}},
      {"a*", Perl, false, "aaa", 0, {0, 3}},
      {"(?i)k+", Perl, false, "x\xE2\x84\xAAkK", 0, {1, 6}},
      {"(a|ab)(c|bcd)(d*)", Perl, false, "abcd", 0, {0, 4}},
      {"[^\\x00-\\x{10FFFF}]", Perl, false, "abc", 0, {}},
  };
  for (const Row& row : rows) {
    const auto re = MustCompile(row.pattern, row.flags, row.longest);
    if (!re) continue;
    const auto got = detail::doExecute(*re, nullptr, std::nullopt, row.text, row.pos, 2);
    EXPECT_EQ(Show(got), row.want.empty() ? "absent" : Show(row.want))
        << row.pattern << (row.longest ? " longest" : "") << " on \"" << row.text << "\" from "
        << row.pos;
  }
}

std::string RandomAB(std::size_t size, unsigned seed) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245U + 12345U;
    text += (seed >> 16 & 1) != 0 ? 'a' : 'b';
  }
  return text;
}

// A pattern whose automaton has millions of states: on random text nearly
// every byte needs a new one, the cache thrashes and the DFA gives up, yet
// every operation still answers as the machine does.
TEST(DfaTest, ThrashingCacheFallsBackToTheMachine) {
  MachineSwitch restore;
  const auto re = MustCompile("(a|b)*a(a|b){20}");
  ASSERT_NE(re, nullptr);
  const std::string text = RandomAB(100000, 1);
  const std::string text2 = text + "ccccc" + RandomAB(1000, 2);

  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  detail::Dfa dfa(regexp::detail::RecordOf(*re).prog, plan.classes(), false);
  const detail::Dfa::Result r = dfa.searchForward(text, 0, false, false);
  EXPECT_EQ(r.outcome, detail::Dfa::Outcome::Failed);
  EXPECT_TRUE(dfa.failed());
  EXPECT_LE(dfa.cacheBytes(), detail::DfaCacheBytes);

  for (const std::string* t : std::vector<const std::string*>{&text, &text2}) {
    detail::ForceMachine(true);
    const auto wantAll = re->FindAllStringIndex(*t, -1);
    const auto wantOne = re->FindStringSubmatchIndex(t->substr(t->size() - 3000));
    detail::ForceMachine(false);
    EXPECT_EQ(Show(re->FindAllStringIndex(*t, -1)), Show(wantAll));
    EXPECT_EQ(Show(re->FindStringSubmatchIndex(t->substr(t->size() - 3000))), Show(wantOne));
  }
}

// A large bounded repeat: while every position may begin a match, each
// position needs states of its own and unanchored searches give up; anchored
// tries from each position then find every match, with the machine's bounds,
// and the tries' own states stay in the cache.
TEST(DfaTest, AnchoredTriesFindMatchesOnceUnanchoredSearchesGiveUp) {
  MachineSwitch restore;
  std::string text = std::string(599, 'b') + "a";
  for (int i = 0; i < 60; ++i) {
    text += std::string(static_cast<std::size_t>(150 + 37 * (i % 7)), i % 3 == 0 ? 'b' : 'c');
    text += i % 4 == 0 ? "a\xC3\xA9" : "\n";
  }
  for (const char* pattern : {"[^a\\n]{300}", "(?s).{250}x?", "[bc]{200,260}\\n"}) {
    SCOPED_TRACE(pattern);
    const auto re = MustCompile(pattern);
    ASSERT_NE(re, nullptr);
    const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
    // Room for the states of one anchored match, not for the unanchored ones.
    detail::Dfa dfa(regexp::detail::RecordOf(*re).prog, plan.classes(), false, {}, 80 << 10);
    EXPECT_EQ(dfa.searchForward(text, 0, false, false).outcome, detail::Dfa::Outcome::Failed);
    ASSERT_TRUE(dfa.failed());
    std::string tries;
    std::string machine;
    for (int pos = 0; pos <= static_cast<int>(text.size()); pos += 997) {
      const detail::Dfa::Span span = dfa.searchByTries(text, pos, false, 1 << 30);
      ASSERT_NE(span.outcome, detail::Dfa::Outcome::Failed) << "from " << pos;
      tries += span.outcome == detail::Dfa::Outcome::Match ? Show(Positions{span.start, span.end})
                                                           : "absent";
      detail::ForceMachine(true);
      machine += Show(detail::doExecute(*re, nullptr, std::nullopt, text, pos, 2));
      detail::ForceMachine(false);
    }
    EXPECT_EQ(tries, machine);
    EXPECT_NE(tries.find('{'), std::string::npos) << "no try matched";
    EXPECT_FALSE(dfa.failedAnchored());
  }
  // Through the engine, whose default cache cannot hold the unanchored
  // states of repeats this large either: matches, groups and match tests.
  const std::string longer = text + text + text;
  for (const char* pattern : {"[^a]{1000}", "(?s)(.{1000})", "\\n([bc\\n]{900,1000})"}) {
    SCOPED_TRACE(pattern);
    const auto re = MustCompile(pattern);
    ASSERT_NE(re, nullptr);
    detail::ForceMachine(true);
    const auto want = re->FindAllStringSubmatchIndex(longer, -1);
    const bool wantMatch = re->MatchString(longer.substr(9000));
    detail::ForceMachine(false);
    EXPECT_EQ(Show(re->FindAllStringSubmatchIndex(longer, -1)), Show(want));
    EXPECT_EQ(re->MatchString(longer.substr(9000)), wantMatch);
  }
}

// Tries that read the same text again and again stop once they have read
// more than their allowance plus a fixed number of bytes per byte passed, and
// say where the search must go on: no match begins before it.
TEST(DfaTest, AnchoredTriesStopWhenTheyRereadTooMuch) {
  MachineSwitch restore;
  const auto re = MustCompile("[^a]{400}");
  ASSERT_NE(re, nullptr);
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(390, 'b') + "a";
  text += std::string(450, 'c');
  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  detail::Dfa dfa(regexp::detail::RecordOf(*re).prog, plan.classes(), false, {}, 256 << 10);
  ASSERT_EQ(dfa.searchForward(text, 0, false, false).outcome, detail::Dfa::Outcome::Failed);
  const std::int64_t before = dfa.scanned();
  const detail::Dfa::Span span = dfa.searchByTries(text, 0, false, 1000);
  ASSERT_EQ(span.outcome, detail::Dfa::Outcome::Failed);
  EXPECT_GT(span.start, 0);
  EXPECT_LE(dfa.scanned() - before, 1000 + detail::TryBytesPerByte * span.start + 401);
  MachineSwitch inner;
  detail::ForceMachine(true);
  const auto fromStart = detail::doExecute(*re, nullptr, std::nullopt, text, 0, 2);
  const auto fromStop = detail::doExecute(*re, nullptr, std::nullopt, text, span.start, 2);
  ASSERT_TRUE(fromStart.has_value());
  EXPECT_EQ(Show(fromStop), Show(fromStart));
  EXPECT_GE((*fromStart)[0], span.start);
}

// Every match of the find-all operations and of the match range, listed.
std::string EveryMatch(const Regexp& re, const std::string& text) {
  std::string out = Show(re.FindAllStringSubmatchIndex(text, -1));
  out += Show(re.FindAllStringIndex(text, -1));
  out += re.ReplaceAllString(text, "<$0>");
  for (const Match& m : re.Matches(text)) out += Show(Positions{m.start, m.end});
  return out;
}

// What `listing` gives with the automatic choice of executor must be what it
// gives with the breadth-first machine forced.
template <class Listing>
void ExpectSameWithMachineForced(const Listing& listing) {
  detail::ForceMachine(true);
  const std::string want = listing();
  detail::ForceMachine(false);
  EXPECT_EQ(listing(), want);
}

// Runs body on pattern compiled in each matching mode, leftmost-first and
// leftmost-longest, with the mode in the trace.
template <class Body>
void InBothModes(const std::string& pattern, const Body& body) {
  for (const bool longest : {false, true}) {
    SCOPED_TRACE(pattern + (longest ? " longest" : ""));
    const auto re = regexp::FullCompile(pattern, Perl, longest);
    ASSERT_TRUE(re.has_value());
    body(**re);
  }
}

// Tries from the positions where a match can begin find each match of a
// find-all in one forward pass. Whether they succeed throughout, give up
// midway (near misses, or long stretches without a match) or meet text that
// is not UTF-8, every operation gives the machine's matches, in leftmost-first
// and leftmost-longest mode.
TEST(DfaTest, TriesFromMatchStartsAgreeWithTheMachine) {
  MachineSwitch restore;
  const std::string words = "ab cd, ef-gh ij\nkl mnop qr_st uv wx yz 12 34. ";
  std::string dense;
  for (int i = 0; i < 40; ++i) dense += words;
  const std::string sparse = std::string(9000, '.') + "ab" + std::string(9000, ' ');
  std::string mixed;
  for (int i = 0; i < 100; ++i) mixed += "\xD0\x96\xD0\xB8\xE4\xB8\x80\xE4\xBA\x8C \xD0\x96!";
  std::string funny;
  for (int i = 0; i < 60; ++i) funny += "found fun under, run-un unto sun un\nun";
  const struct {
    const char* pattern;
    std::string text;
  } rows[] = {
      {"\\w+", dense + sparse + dense},
      {"\\w+x|\\w+y", dense + "abx " + dense + "cdy"},  // most tries miss
      {"\\b\\w\\w\\b", dense + "abc " + dense},
      {"(\\w)(\\w+)?", dense},
      {"a*|\\w", dense},
      {"[^ ]+ [^ ]+", dense},
      {"\\p{L}+", "\xD0\x96\xD0\xB8 \xE4\xB8\x80\xE4\xBA\x8C " + dense + "\xFF" + dense},
      {"\\w+", dense + "\xC3" + dense},
      {"(?m)^\\w+|\\d+$", dense},
      // A miss directly before a match: each try must step one character.
      {"[b-z]\\w*|a!", dense},
      {"\\p{Han}+|\\p{Cyrillic}!", mixed},
      // Words before punctuation: a try inside a word that failed follows
      // the failed path, unless its first character opens another way.
      {"\\w+\\s+\\w+", dense},
      {"\\w+\\s|d,|\\w-", dense},
      {"\\p{L}+\\s\\p{L}|\\x{4E8C} ", mixed},
      // The prefilter's places where the first character fails (no word
      // boundary before it): the next try is found by the skip again.
      {"\\bun\\w+", funny},
      {"\\bun\\w+|\\bn\\w", funny + sparse + funny},
  };
  for (const auto& row : rows) {
    InBothModes(row.pattern, [&](const Regexp& r) {
      ExpectSameWithMachineForced([&] { return EveryMatch(r, row.text); });
    });
  }
}

// Patterns made of literals find the matches after the first by their scan
// alone, each from where the one before ended: single literals, with case
// choices, in any script, alternations whose order decides (`a|ab`),
// occurrences that overlap, a literal longer than the scan holds, and every
// limit of the find-all operations.
TEST(DfaTest, LiteralMatchesFoundAheadAgreeWithTheMachine) {
  MachineSwitch restore;
  std::string prose;
  for (int i = 0; i < 60; ++i) {
    prose += "of the land of Egypt, aaab and ab OF \xD0\xBA\xD0\xBD\xD1\x8F\xD0\xB7\xD1\x8C ";
    prose += i % 3 == 0 ? "\xE5\x9B\xBE\xE4\xB9\xA6 " : "of";
  }
  const char* const patterns[] = {
      "of",
      "(?i)of",
      "a",
      "aa",
      "a|ab",
      "ab|a",
      "Egypt|of|OF",
      "\xD0\xBA\xD0\xBD\xD1\x8F\xD0\xB7\xD1\x8C",
      "(?i)\xD0\x9A\xD0\x9D\xD0\xAF\xD0\x97\xD0\xAC",
      "\xE5\x9B\xBE\xE4\xB9\xA6|of",
      "the land of Egypt, aaab and ab OF",
  };
  for (const char* pattern : patterns) {
    InBothModes(pattern, [&](const Regexp& r) {
      ExpectSameWithMachineForced([&] {
        std::string out = EveryMatch(r, prose);
        for (const int n : {0, 1, 2, 33, 34, 70}) {
          out += Show(r.FindAllStringIndex(prose, n));
          out += Show(r.FindAllIndex(AsBytes(prose), n));
        }
        for (const Match& m : r.Matches(prose, {.limit = 40})) out += Show(Positions{m.start, m.end});
        return out;
      });
    });
  }
}

// A pattern whose every match begins at a line start skips from one line
// start to the next, also where its prefilter or literal prefix finds
// candidates in the middle of lines. Lines long and short (the skip gives
// up where it passes only a few bytes), CRLF, empty lines, a text that
// begins or ends with a line feed, and lines beginning beyond ASCII.
TEST(DfaTest, LineStartSkipAgreesWithTheMachine) {
  MachineSwitch restore;
  std::string verses;
  for (int i = 1; i <= 30; ++i) {
    verses += std::to_string(i) + ":" + std::to_string(i * 7) + " ab cd ab: " +
              std::string(static_cast<std::size_t>(i % 4) * 9, 'x') + (i % 5 == 0 ? "\r\n" : "\n");
    if (i % 7 == 0) verses += "\n";
    if (i % 6 == 0) verses += "Ge" + std::to_string(i) + ":1 ab 12:3\n";
  }
  std::string shortLines;
  for (int i = 0; i < 200; ++i) shortLines += i % 3 == 0 ? "ab\n" : "x\n";
  const std::string cyrillic =
      "\xD0\x9C\xD0\xB8\xD1\x80 \xD0\xB8 \xD0\x9C\n\xD0\xB8\xD0\x9C\n\n\xE4\xB8\x80" "ab\nab";
  const struct {
    const char* pattern;
    std::string text;
  } rows[] = {
      {"(?m)^\\d+:\\d+", verses},
      {"(?m)^ab", verses + shortLines},
      {"(?m)^ab", "\n" + shortLines + verses + "ab"},
      {"(?m)^(?:ab|\\d)\\w*", verses},
      {"(?m)^Ge\\d+", verses},
      {"(?m)^$", verses + "\n"},
      {"(?m)^.*$", verses},
      {"(?m)^", shortLines},
      {"(?m)^\\p{Lu}\\p{Ll}*", cyrillic + "\n" + verses},
      {"(?m)^\\s*x+", verses},
      {"(?m)^(\\d+):(\\d+) (ab)?", verses},
  };
  for (const auto& row : rows) {
    InBothModes(row.pattern, [&](const Regexp& r) {
      const auto& rec = detail::RecordOf(r);
      ASSERT_NE(rec.cond & detail::EmptyBeginLine, 0);
      // The forward automaton alone, skipping as the executor has it skip.
      const detail::SearchPlan& plan = detail::SearchPlan::Of(r);
      detail::Dfa forward(rec.prog, plan.classes(), rec.longest,
                          {plan.prefilter ? &*plan.prefilter : nullptr, rec.prefix, true});
      std::string ends;
      std::string machineEnds;
      detail::ForceMachine(true);
      for (int pos = 0; pos <= static_cast<int>(row.text.size()); ++pos) {
        const detail::Dfa::Result end = forward.searchForward(row.text, pos, false, false);
        ends += end.outcome == detail::Dfa::Outcome::Match ? std::to_string(end.pos) + " " : "- ";
        const auto want = detail::doExecute(r, nullptr, std::nullopt, row.text, pos, 2);
        machineEnds += want ? std::to_string((*want)[1]) + " " : "- ";
      }
      EXPECT_EQ(ends, machineEnds);
      const std::string want = Both(r, row.text, true);
      EXPECT_EQ(Both(r, row.text, false), want);
    });
  }
}

// Skips that land a few bytes on put the skip to rest, and the start states
// become plain states; after a long reading it is taken again. Every answer,
// before, during and after the rest, is the machine's.
TEST(DfaTest, ShortSkipsRestAndWakeWithTheSameAnswers) {
  MachineSwitch restore;
  const auto re = MustCompile("x\\w+");
  ASSERT_NE(re, nullptr);
  const auto& rec = detail::RecordOf(*re);
  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  ASSERT_TRUE(plan.prefilter.has_value());
  detail::Dfa forward(rec.prog, plan.classes(), rec.longest, {&*plan.prefilter, rec.prefix, false});
  const auto agree = [&](const std::string& text, int from, int to) {
    std::string ends;
    std::string machineEnds;
    for (int pos = from; pos <= to; ++pos) {
      const detail::Dfa::Result end = forward.searchForward(text, pos, false, false);
      ends += end.outcome == detail::Dfa::Outcome::Match ? std::to_string(end.pos) + " " : "- ";
      detail::ForceMachine(true);
      const auto want = detail::doExecute(*re, nullptr, std::nullopt, text, pos, 2);
      detail::ForceMachine(false);
      machineEnds += want ? std::to_string((*want)[1]) + " " : "- ";
    }
    EXPECT_EQ(ends, machineEnds);
  };
  std::string dense;
  for (int i = 0; i < 100; ++i) dense += i % 9 == 0 ? "ab xyz " : "xa ";
  agree(dense, 0, static_cast<int>(dense.size()));
  EXPECT_TRUE(forward.skipResting());
  // Read far while resting: the answers hold, with the start states read
  // by the fast loop.
  const std::string sparse = dense + std::string(300 << 10, 'y') + " xq" + dense;
  const int far = static_cast<int>(dense.size()) + 1;
  agree(sparse, far, far + 2);
  agree(sparse, static_cast<int>(sparse.size() - dense.size()) - 4,
        static_cast<int>(sparse.size()));
  // Searches across long stretches without a candidate wake it again.
  forward.searchForward(sparse, far, false, false);
  const std::string wide = "xa " + std::string(4096, ' ');
  std::string spread;
  for (int i = 0; i < 100; ++i) spread += wide;
  agree(spread, 0, 3 * 4099);
  EXPECT_FALSE(forward.skipResting());
  agree(spread, 0, static_cast<int>(spread.size()));
  EXPECT_FALSE(forward.skipResting());
}

// The tries stop once most of them miss, and say where the search must go
// on: no match begins before it.
TEST(DfaTest, TriesFromMatchStartsStopWhenTheyMostlyMiss) {
  const auto re = MustCompile("\\w+x");
  ASSERT_NE(re, nullptr);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "abc de ";
  const int first = static_cast<int>(text.size());
  text += "fgx";
  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  detail::Dfa dfa(regexp::detail::RecordOf(*re).prog, plan.classes(), false);
  detail::Dfa::StartTally tally;
  EXPECT_EQ(dfa.searchByStarts(text, 0, tally).outcome, detail::Dfa::Outcome::Failed)
      << "tries before the operation's first match";
  tally.open = true;
  const detail::Dfa::Span span = dfa.searchByStarts(text, 0, tally);
  ASSERT_EQ(span.outcome, detail::Dfa::Outcome::Failed);
  EXPECT_FALSE(tally.worthIt());
  EXPECT_EQ(tally.found, 0);
  EXPECT_GT(span.start, 0);
  EXPECT_LE(span.start, first);
  // From a fresh tally the first try that succeeds gives the match.
  detail::Dfa::StartTally fresh;
  fresh.open = true;
  const detail::Dfa::Span found = dfa.searchByStarts(text, first - 3, fresh);
  ASSERT_EQ(found.outcome, detail::Dfa::Outcome::Match);
  EXPECT_EQ(found.start, first);
  EXPECT_EQ(found.end, first + 3);
}

// A try that would read further than failed tries may still read stops
// there, so a long failing try costs at most that allowance.
TEST(DfaTest, TriesFromMatchStartsReadNoFurtherThanTheirAllowance) {
  const auto re = MustCompile("(x+x+)+y");
  ASSERT_NE(re, nullptr);
  const std::string text(100000, 'x');
  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  detail::Dfa dfa(regexp::detail::RecordOf(*re).prog, plan.classes(), false);
  detail::Dfa::StartTally tally;
  tally.open = true;
  const std::int64_t before = dfa.scanned();
  const detail::Dfa::Span span = dfa.searchByStarts(text, 0, tally);
  ASSERT_EQ(span.outcome, detail::Dfa::Outcome::Failed);
  EXPECT_EQ(span.start, 0);
  EXPECT_TRUE(tally.stopped);
  EXPECT_LE(dfa.scanned() - before, tally.missLimit() + 1);
}

// A cache too small for the states a text needs is emptied and refilled as
// long as each filling serves enough text (here: a few new states between
// long stretches that need only the start); the answers stay the machine's.
TEST(DfaTest, EmptiedCacheKeepsAnswers) {
  MachineSwitch restore;
  const auto re = MustCompile("(a|b)*a(a|b){3}");
  ASSERT_NE(re, nullptr);
  std::string text;
  for (unsigned round = 0; round < 200; ++round) text += std::string(500, 'c') + RandomAB(5, round);

  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  std::vector<int> ends[2];
  for (const auto reading : {detail::Dfa::Reading::Bytes, detail::Dfa::Reading::Runes}) {
    SCOPED_TRACE(reading == detail::Dfa::Reading::Bytes ? "bytes" : "runes");
    // Room for a handful of states only (a row per state, one entry per class).
    const std::size_t width = reading == detail::Dfa::Reading::Bytes
                                  ? plan.classes().bytes().count()
                                  : plan.classes().count();
    const std::size_t budget = 6 * (width * 4 + 160);
    detail::Dfa dfa(regexp::detail::RecordOf(*re).prog, plan.classes(), false, {}, budget, reading);
    std::vector<int>& got = ends[reading == detail::Dfa::Reading::Bytes ? 0 : 1];
    for (int pos = 0; pos < static_cast<int>(text.size());) {
      const detail::Dfa::Result r = dfa.searchForward(text, pos, false, false);
      ASSERT_NE(r.outcome, detail::Dfa::Outcome::Failed) << "at " << pos;
      if (r.outcome == detail::Dfa::Outcome::NoMatch) break;
      got.push_back(r.pos);
      pos = r.pos + 1;
      EXPECT_LE(dfa.cacheBytes(), budget);
    }
    EXPECT_GT(dfa.resets(), 0U);
  }

  MachineSwitch inner;
  detail::ForceMachine(true);
  std::vector<int> want;
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    const auto m = detail::doExecute(*re, nullptr, std::nullopt, text, pos, 2);
    if (!m) break;
    want.push_back((*m)[1]);
    pos = (*m)[1] + 1;
  }
  EXPECT_EQ(ends[0], want);
  EXPECT_EQ(ends[1], want);
}

// Tries that follow the path of a failed one are passed; when the cache is
// emptied in between, that path is forgotten rather than misread, and every
// answer stays the machine's.
TEST(DfaTest, TriesAlongAFailedPathKeepAnswersWhenTheCacheEmpties) {
  MachineSwitch restore;
  const auto re = MustCompile("\\w+\\s+\\w+|\\d+:\\d+!");
  ASSERT_NE(re, nullptr);
  std::string text;
  // Long stretches of words between numbers: each kind of stretch needs
  // states the other emptied from the cache.
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 100; ++i) text += "abc de, fgh-ij kl ";
    text += "12:34! 5:6, 78:9!";
  }
  const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
  const std::size_t budget = 7 * (plan.classes().bytes().count() * 4 + 160);
  detail::Dfa dfa(regexp::detail::RecordOf(*re).prog, plan.classes(), false, {}, budget);
  // A tally that never gives up, so that the tries answer throughout.
  const auto tireless = [] {
    detail::Dfa::StartTally tally;
    tally.open = true;
    tally.found = 1 << 20;
    return tally;
  };
  detail::Dfa::StartTally tally = tireless();
  int answered = 0;
  for (int pos = 0; pos <= static_cast<int>(text.size());) {
    const detail::Dfa::Span span = dfa.searchByStarts(text, pos, tally);
    detail::ForceMachine(true);
    const auto want = detail::doExecute(*re, nullptr, std::nullopt, text, pos, 2);
    detail::ForceMachine(false);
    if (span.outcome == detail::Dfa::Outcome::Failed) {
      tally = tireless();  // left to the other executors; tries go on after the match
    } else {
      ++answered;
      ASSERT_EQ(span.outcome == detail::Dfa::Outcome::Match, want.has_value()) << "at " << pos;
      if (want) {
        EXPECT_EQ(Show(Positions{span.start, span.end}), Show(want)) << "at " << pos;
      }
    }
    if (!want) break;
    pos = (*want)[1];
  }
  EXPECT_GT(answered, 200);
  EXPECT_GT(dfa.resets(), 0U);
}

// Tries pass long stretches of bytes that begin no match by a block scan
// for the bytes that may: they stop at each of those (the few that begin
// the pattern, any byte beyond ASCII), at the edges of blocks and of the
// text, and find the match the machine finds.
TEST(DfaTest, TriesPassLongStretchesOfDeadStarts) {
  MachineSwitch restore;
  std::string text(5000, 'x');
  text[1000] = '\xC3';
  text[1001] = '\xA9';
  text[2000] = 'G';
  text[3001] = '\n';
  text += "Ge end\n";
  text.append(33, '.');
  text += "Gex";
  // Short runs, read byte by byte: a live byte after one dead byte or two.
  text += "xGe xxGe xxxxGe";
  for (const char* pattern : {"(?m)^Ge.*$", "Ge|\u00E9x", "[G-K][e-h]+|[m-p]q|[t-v]w|z[y-z]"}) {
    const auto re = MustCompile(pattern);
    ASSERT_NE(re, nullptr);
    const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
    detail::Dfa dfa(detail::RecordOf(*re).prog, plan.classes(), false);
    std::vector<int> starts = {0, 1, 17, 999, 1002, 2001, 3000, 3002};
    for (int pos = static_cast<int>(text.size()) - 40; pos <= static_cast<int>(text.size());
         ++pos) {
      starts.push_back(pos);
    }
    for (const int pos : starts) {
      detail::Dfa::StartTally tally;
      tally.open = true;
      tally.found = 1 << 20;
      const detail::Dfa::Span span = dfa.searchByStarts(text, pos, tally);
      detail::ForceMachine(true);
      const auto want = detail::doExecute(*re, nullptr, std::nullopt, text, pos, 2);
      detail::ForceMachine(false);
      if (span.outcome == detail::Dfa::Outcome::Failed) {
        ADD_FAILURE() << pattern << " from " << pos << ": the tries should answer";
        continue;
      }
      ASSERT_EQ(span.outcome == detail::Dfa::Outcome::Match, want.has_value())
          << pattern << " from " << pos;
      if (want) {
        EXPECT_EQ(Show(Positions{span.start, span.end}), Show(want)) << pattern << " from " << pos;
      }
    }
  }
}

// A batch of tries hands out what the tries find one call at a time, each
// from the end of the match before: the same matches, the same stop (before
// an empty match, where a try fails or the tally gives up, at the end) and
// the same tally, also when the cache is emptied in the middle of a batch.
TEST(DfaTest, TriesAheadFindWhatSingleTriesFind) {
  std::string text;
  const char* const pieces[] = {"x = 12.5; ", "if (a <= b) ", "\"quoted\" ", "князь ", "word\n",
                                "\xFF\xFE ",  "e\u0301 ",     "    ",        "Abc, "};
  unsigned seed = 5;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245 + 12345;
    text += pieces[(seed >> 16) % std::size(pieces)];
  }
  const char* const patterns[] = {
      "[A-Za-z_][A-Za-z0-9_]*|[0-9]+(?:\\.[0-9]+)?|\"[^\"\\n]*\"|[-+*/=<>!]=?|[(){};]",
      "\\b[A-Z][a-z]+\\b",
      "\\p{L}+|\\d+",
      "a*|=",
      "\\w+q|\\d+",
  };
  bool sawEmpty = false;
  bool sawEnd = false;
  bool sawResets = false;
  for (const char* pattern : patterns) {
    const auto re = MustCompile(pattern);
    ASSERT_NE(re, nullptr) << pattern;
    const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
    for (const bool small : {false, true}) {
      for (const std::size_t room : {std::size_t{1}, std::size_t{3}, std::size_t{32}}) {
        SCOPED_TRACE(::testing::Message()
                     << "/" << pattern << "/, room " << room << (small ? ", small cache" : ""));
        const std::size_t budget =
            small ? 4 * (plan.classes().bytes().count() * 4 + 160) : detail::DfaCacheBytes;
        detail::Dfa batched(detail::RecordOf(*re).prog, plan.classes(), false, {}, budget);
        detail::Dfa single(detail::RecordOf(*re).prog, plan.classes(), false, {}, budget);
        detail::Dfa::StartTally batchedTally;
        detail::Dfa::StartTally singleTally;
        batchedTally.open = singleTally.open = true;
        std::vector<detail::MatchBounds> out(room);
        int pos = 0;
        while (pos <= static_cast<int>(text.size())) {
          bool exhausted = false;
          const std::size_t got =
              batched.searchAheadByStarts(text, pos, batchedTally, out, exhausted);
          std::vector<detail::MatchBounds> want;
          bool ended = false;
          for (int from = pos; want.size() < room && singleTally.worthIt();) {
            const detail::Dfa::Span span = single.searchByStarts(text, from, singleTally);
            ended = span.outcome == detail::Dfa::Outcome::NoMatch;
            sawEmpty =
                sawEmpty || (span.outcome == detail::Dfa::Outcome::Match && span.start == span.end);
            if (span.outcome != detail::Dfa::Outcome::Match || span.start == span.end) break;
            want.push_back({span.start, span.end});
            from = span.end;
          }
          ASSERT_EQ(Show(std::span(out).first(got)), Show(want)) << "from " << pos;
          EXPECT_EQ(exhausted, ended) << "from " << pos;
          EXPECT_EQ(batchedTally.found, singleTally.found);
          EXPECT_EQ(batchedTally.missed, singleTally.missed);
          EXPECT_EQ(batchedTally.missedBytes, singleTally.missedBytes);
          EXPECT_EQ(batchedTally.passed, singleTally.passed);
          EXPECT_EQ(batchedTally.stopped, singleTally.stopped);
          sawEnd = sawEnd || exhausted;
          if (exhausted) break;
          // Past a stop (an empty match, a failed try), the walk goes on a
          // character later with tallies that keep trying.
          pos = got > 0 ? out[got - 1].end : pos + 1;
          if (!batchedTally.worthIt()) {
            batchedTally = singleTally = {};
            batchedTally.open = singleTally.open = true;
          }
        }
        sawResets = sawResets || batched.resets() > 0;
      }
    }
  }
  EXPECT_TRUE(sawEmpty);
  EXPECT_TRUE(sawEnd);
  EXPECT_TRUE(sawResets);
}

// The reversed program read backwards from a match's end finds the earliest
// start of a match ending there, judging conditions across the stretch's ends.
TEST(DfaTest, ReverseSearchFindsTheEarliestStart) {
  struct Row {
    const char* pattern;
    const char* text;
    int pos;
    int end;
    int want;  // -1: no match ends there
  };
  const Row rows[] = {
      {"ab|b", "xab", 0, 3, 1},
      {"a+b", "aaab", 0, 4, 0},
      {"a+b", "aaab", 2, 4, 2},
      {"\\bab", "xab ab", 0, 6, 4},
      {"\\Bab", "xab ab", 0, 3, 1},
      {"^ab", "ab", 0, 2, 0},
      {"(?m)^b", "a\nb", 2, 3, 2},
      {"(?m)^b", "ab", 1, 2, -1},
      {"a$", "aa", 0, 1, -1},
      {"a*", "aa", 0, 0, 0},
      {"\xC3\xA9+", "\xC3\xA9\xC3\xA9", 0, 4, 0},
  };
  for (const Row& row : rows) {
    const auto re = MustCompile(row.pattern);
    if (!re) continue;
    const detail::SearchPlan& plan = detail::SearchPlan::Of(*re);
    detail::Dfa dfa(plan.reverse(), plan.classes(), true);
    const detail::Dfa::Result r = dfa.searchReverse(row.text, row.pos, row.end);
    const int got = r.outcome == detail::Dfa::Outcome::Match ? r.pos : -1;
    EXPECT_EQ(got, row.want) << row.pattern << " on \"" << row.text << "\" [" << row.pos << ", "
                             << row.end << "]";
  }
}

}  // namespace
}  // namespace regexp::testing
