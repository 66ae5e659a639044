// The engine picks faster executors per pattern and operation (automaton,
// prefilters, bounded backtracker); none of them may change a result. Every
// operation family is run with the breadth-first machine forced and with the
// automatic choice, on chosen patterns over longer texts, and on generated
// patterns and texts (VELMORA_ORACLE_SEED and VELMORA_ORACLE_CASES vary the run).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Regexp/prefilter_simd.h"
#include "Regexp/strategy.h"
#include "tests/regexp/executors/transcript.h"
#include "tests/regexp/oracle/generate.h"
#include "tests/regexp/support.h"

namespace regexp::testing {
namespace {

using oracle::Rng;
using oracle::Shown;

constexpr std::uint64_t kDefaultSeed = 20261216;
constexpr long kDefaultCases = 2000;
constexpr int kShownDifferences = 10;

// Texts of a few hundred to a few thousand bytes, each made to exercise one
// kind of skipping or state growth.
std::vector<std::string> ChosenTexts() {
  const std::string english =
      "And Abraham said unto Isaac, Here am I. Then went Moses up to Jerusalem, singing;\n"
      "and David was dancing and playing. JERUSALEM, jerusalem! Jacob's well: 12:30, 7:5.\n"
      "mail abram@ur.com or isaac@moriah.com; not_an@address.org\r\nthe end";
  const std::string mixed =
      "Москва и Санкт-Петербург 北京和上海 αβγ Ωmega and ΣΊΣΥΦΟΣ; 日本語のテキスト "
      "ПРИВЕТ привет, ſtraße KELVIN \xE2\x84\xAA \xFF\xFE stray \xC3 bytes 漢字\n";
  std::string ab;
  Rng rng(7);
  for (int i = 0; i < 2000; ++i) ab += rng.OneIn(2) ? 'a' : 'b';
  std::string runs(500, 'a');
  runs += std::string(500, 'x') + "y" + std::string(300, 'a') + "b";
  std::string longEnglish;
  for (int i = 0; i < 6; ++i) longEnglish += english;
  // Every UTF-8 length and the characters on both sides of each length
  // change, then the same with a surrogate, an overlong form and cut-off
  // sequences among them, and ending in the middle of a character.
  const std::string lengths =
      "a\x7F\xC2\x80 \xDF\xBF\xE0\xA0\x80 word\xEF\xBF\xBF\xF0\x90\x80\x80 "
      "\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80 \xCE\xA3\xCF\x83\xCF\x82 k\xE2\x84\xAA\n";
  const std::string broken =
      lengths + "\xED\xA0\x80\xC0\xAF\xE4\xB8 \xF0\x9F\x98" + lengths + "\xBF\x80\xE4\xB8\x80\xE4";
  return {english,           mixed, ab, runs, longEnglish, mixed + english + mixed,
          lengths + lengths, broken};
}

struct Chosen {
  const char* pattern;
  std::uint16_t flags;
};

const Chosen kChosenPatterns[] = {
    {"Jerusalem", Perl},
    {"(?i)jerusalem", Perl},
    {"Jerusalem", Perl | FoldCase},
    {"Abraham|Isaac|Jacob|Moses|David", Perl},
    {"(Abraham|Isaac|Jacob)", Perl},
    {"Isa|Isaac|I", Perl},
    {"nevermatches", Perl},
    {"zq", Perl},
    {"[a-zA-Z]+ing", Perl},
    {"\\w+\\s+\\w+", Perl},
    {"(\\w+)@(\\w+)\\.com", Perl},
    {"\\bthe\\b|\\Bhe\\B", Perl},
    {"^\\w+|\\w+$", Perl},
    {"(?m)^\\w+|\\w+$", Perl},
    {"(?m)^$|\\r$", Perl},
    {"\\p{Han}+", Perl},
    {"\\p{Greek}", Perl},
    {"\\p{Cyrillic}+", Perl},
    {"(?i)σίσυφος|привет", Perl},
    {"Санкт-Петербург", Perl},
    {"(?i)москва|日本語", Perl},
    {"(?i)пРиВеТ", Perl},
    {"[рР]ивет|[аяΩ]", Perl},
    {"(?i)k|ſ", Perl},
    {"\\x{FFFD}+", Perl},
    {"[^a]+", Perl},
    {"(?s).", Perl},
    {".+", Perl},
    {"", Perl},
    {"a*", Perl},
    {"a*?", Perl},
    {"(a*)*b", Perl},
    {"(x+x+)+y", Perl},
    {"(a|b)*a(a|b){12}", Perl},
    {"(?U)a+b*", Perl},
    {"x*?y|x", Perl},
    {"\\Aa|b\\z", Perl},
    {"(?:(a)|b)+", Perl},
    {"(and|a)(nd)?", Perl},
    {"[\\x{7F}-\\x{80}]+", Perl},
    {"[\\x{7FF}\\x{800}]|[\\x{FFFF}-\\x{10000}]+", Perl},
    {"[^\\x{80}-\\x{FFFF}]+", Perl},
    {"\\pL+\\s+\\pL+", Perl},
    {"(?i)\\x{3C3}+|\\bk\\w*", Perl},
    {"(\\pL)(\\PL)", Perl},
};

void CheckChosenPatterns() {
  const std::vector<std::string> texts = ChosenTexts();
  for (const Chosen& c : kChosenPatterns) {
    for (const bool longest : {false, true}) {
      const auto re = MustCompile(c.pattern, c.flags, longest);
      if (!re) continue;
      for (std::size_t t = 0; t < texts.size(); ++t) {
        const std::string difference = FirstExecutorDifference(*re, texts[t], "$1<$0>");
        EXPECT_EQ(difference, "") << "pattern " << c.pattern << (longest ? " longest" : " first")
                                  << ", text " << t;
      }
    }
  }
}

TEST(ExecutorDiffTest, ChosenPatternsOverLongerTexts) {
  CheckChosenPatterns();
}

// The scans' wide kernels where the processor has them, and the baseline.
TEST(ExecutorDiffTest, ChosenPatternsWithTheBaselineKernels) {
  detail::simd::ForceBaseline(true);
  CheckChosenPatterns();
  detail::simd::ForceBaseline(false);
}

// An alternation of literals, which the scans for literals answer on their
// own, and a text made of those literals, their beginnings and stray pieces,
// so that candidates that fail sit right before ones that match.
struct LiteralCase {
  std::string pattern;
  std::string text;
};

LiteralCase GenerateLiteralCase(Rng& rng) {
  std::vector<std::string> literals;
  const int count = 1 + rng.Below(5);
  while (static_cast<int>(literals.size()) < count) {
    // The PCRE2 dialect's texts are valid UTF-8 and hold no metacharacter.
    std::string literal = oracle::GenerateText(rng, oracle::Dialect::Pcre2);
    if (!literal.empty()) literals.push_back(std::move(literal));
  }
  LiteralCase c;
  if (rng.OneIn(4)) c.pattern = "(?i)";
  for (std::size_t i = 0; i < literals.size(); ++i) c.pattern += (i ? "|" : "") + literals[i];
  const int pieces = 4 + rng.Below(30);
  for (int i = 0; i < pieces; ++i) {
    const std::string& literal = literals[static_cast<std::size_t>(rng.Below(count))];
    switch (rng.Below(3)) {
      case 0:
        c.text += literal;
        break;
      case 1:
        c.text += literal.substr(
            0, static_cast<std::size_t>(rng.Below(static_cast<int>(literal.size()))));
        break;
      default:
        c.text += oracle::GenerateText(rng, oracle::Dialect::Velmora);
    }
  }
  return c;
}

TEST(ExecutorDiffTest, GeneratedLiteralAlternations) {
  Rng rng(oracle::SeedFromEnvironment(kDefaultSeed) + 1);
  long remaining = oracle::CasesFromEnvironment(kDefaultCases);
  int shown = 0;
  while (remaining-- > 0) {
    const LiteralCase c = GenerateLiteralCase(rng);
    for (const bool longest : {false, true}) {
      auto re = FullCompile(c.pattern, Perl, longest);
      ASSERT_TRUE(re.has_value()) << Shown(c.pattern);
      const std::string difference = FirstExecutorDifference(**re, c.text, "[$0]");
      if (!difference.empty() && shown++ < kShownDifferences) {
        ADD_FAILURE() << "pattern \"" << Shown(c.pattern) << (longest ? "\" longest" : "\" first")
                      << " text \"" << Shown(c.text) << "\"\n  " << difference;
      }
    }
  }
  EXPECT_EQ(shown, 0);
}

TEST(ExecutorDiffTest, GeneratedPatternsAndTexts) {
  Rng rng(oracle::SeedFromEnvironment(kDefaultSeed));
  long remaining = oracle::CasesFromEnvironment(kDefaultCases);
  int shown = 0;
  long differences = 0;
  while (remaining-- > 0) {
    const std::string pattern = oracle::GeneratePattern(rng, oracle::Dialect::Velmora);
    const std::uint16_t flags = oracle::GenerateFlags(rng);
    // A short text, and a long one made of many short ones, so that searches
    // run across skipped stretches and many automaton states.
    std::string shortText = oracle::GenerateText(rng, oracle::Dialect::Velmora);
    std::string longText;
    const int pieces = 8 + rng.Below(40);
    for (int i = 0; i < pieces; ++i)
      longText += oracle::GenerateText(rng, oracle::Dialect::Velmora);
    const std::string tmpl = oracle::GenerateTemplate(rng);
    for (const bool longest : {false, true}) {
      auto re = FullCompile(pattern, flags, longest);
      ASSERT_TRUE(re.has_value()) << Shown(pattern);
      for (const std::string* text : {&shortText, &longText}) {
        const std::string difference = FirstExecutorDifference(**re, *text, tmpl);
        if (difference.empty()) continue;
        ++differences;
        if (shown++ < kShownDifferences) {
          ADD_FAILURE() << "pattern \"" << Shown(pattern) << "\" flags " << flags
                        << (longest ? " longest" : " first") << " text \"" << Shown(*text)
                        << "\" template \"" << Shown(tmpl) << "\"\n  " << difference;
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// The switch itself: forced, the machine answers; released, the answer is
// the same and the switch reads back as set.
TEST(ExecutorDiffTest, SwitchReadsBackAndIsRestored) {
  const bool was = detail::MachineForced();
  detail::ForceMachine(true);
  EXPECT_TRUE(detail::MachineForced());
  const auto re = MustCompile("b+");
  EXPECT_EQ(FirstExecutorDifference(*re, "abbbc", "x"), "");
  EXPECT_TRUE(detail::MachineForced()) << "the comparison must leave the switch as it was";
  detail::ForceMachine(false);
  EXPECT_FALSE(detail::MachineForced());
  detail::ForceMachine(was);
}

}  // namespace
}  // namespace regexp::testing
