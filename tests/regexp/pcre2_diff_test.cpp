// PCRE2 as a black-box oracle on generated cases both engines read alike, for
// the machine and for the backtracker under Perl's empty-iteration rule: groups
// compared leftmost-first, whole matches leftmost-longest (PCRE2's DFA matcher).
// Every known difference is an entry of the exclusions table.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "tests/regexp/oracle/backtrack.h"
#include "tests/regexp/oracle/generate.h"

namespace regexp::oracle {
namespace {

using Answer = std::optional<std::vector<int>>;  // nullopt: no match

constexpr std::uint64_t kSeed = 777;
constexpr int kPatterns = 4000;
constexpr int kTextsPerPattern = 8;
constexpr int kShownDifferences = 5;  // per comparison

struct Case {
  std::string pattern;
  std::uint16_t flags;
  std::string text;
  int pos;
  bool repeatsNullableBody;  // HasRepeatedNullableBody of the pattern's tree
};

bool FoldCaseMayApply(const Case& c) {
  return (c.flags & FoldCase) || c.pattern.find("(?i") != std::string::npos ||
         c.pattern.find("(?sm:") != std::string::npos;
}

bool Contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// An ASCII letter with a case form outside ASCII, or that form: k K and the
// Kelvin sign, s S and long s.
bool HasLetterWithNonAsciiFold(const Case& c) {
  return c.text.find_first_of("kKsS") != std::string::npos || Contains(c.text, "\xC5\xBF") ||
         Contains(c.text, "\xE2\x84\xAA");
}

// Whether a flag group such as (?m) (?-m: (?sm: switches the multi-line mode.
bool SwitchesMultiLine(std::string_view pattern) {
  for (std::size_t at = pattern.find("(?"); at != std::string_view::npos;
       at = pattern.find("(?", at + 2)) {
    const std::size_t end = pattern.find_first_of(":)", at + 2);
    if (end == std::string_view::npos) return false;
    const std::string_view letters = pattern.substr(at + 2, end - at - 2);
    if (letters.find('m') != std::string_view::npos &&
        letters.find_first_not_of("imsU-") == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Known differences between PCRE2 and this engine. Those marked
// "generator" are kept out of the generated corpus by Dialect::Pcre2 or by
// the choice of start positions below and can never be hit; the others skip
// a generated case (in the comparisons of their scope) when `applies` says
// so, and are counted. MachineOnly entries skip the machine's comparisons
// only: the backtracker is still compared with PCRE2 on those cases.
enum class Scope { Both, LongestOnly, MachineOnly };

struct Exclusion {
  std::string_view what;
  std::string_view reason;
  bool (*applies)(const Case&);  // nullptr: handled by the generator or the comparison
  Scope scope = Scope::Both;
};

const std::vector<Exclusion>& Exclusions() {
  static const std::vector<Exclusion> table = {
      {"invalid UTF-8 in the text (generator)",
       "PCRE2 rejects it, or with PCRE2_MATCH_INVALID_UTF lets no pattern item match it; here "
       "each bad byte is U+FFFD of width 1",
       nullptr},
      {"start position inside a character (generator)",
       "PCRE2 reports PCRE2_ERROR_BADUTFOFFSET; here decoding starts at that byte", nullptr},
      {"vertical tab (11) in the text (generator)",
       "PCRE2's \\s matches it (as Perl has since 5.18); ours leaves it out", nullptr},
      {"a quantifier written directly on ^ $ \\A \\z \\b \\B (generator: wrapped in (?:))",
       "PCRE2 gives an unlimited repeat of an assertion a different maximum; the wrapped form "
       "is equivalent in both",
       nullptr},
      {"$ without (?m)",
       "compiled with PCRE2_DOLLAR_ENDONLY (which PCRE2 ignores while (?m) is on), so it holds "
       "at the very end only, as ours; listed because PCRE2's default also allows it before a "
       "final newline",
       nullptr},
      {"(?m)^ after a final newline",
       "compiled with PCRE2_ALT_CIRCUMFLEX so that it holds there, as ours; listed because "
       "PCRE2's default does not",
       nullptr},
      {"\\w \\W and POSIX classes under case folding, with k K s S or their non-ASCII forms "
       "(Kelvin sign, long s) in the text",
       "ours closes these classes under simple case folding, so (?i)\\w matches long s and the "
       "Kelvin sign, and (?i)[[:^alpha:]] matches k; PCRE2 without UCP keeps them ASCII and "
       "does not fold them",
       [](const Case& c) {
         return FoldCaseMayApply(c) && HasLetterWithNonAsciiFold(c) &&
                (Contains(c.pattern, "\\w") || Contains(c.pattern, "\\W") ||
                 Contains(c.pattern, "[[:"));
       }},
      {"a repetition whose body can match empty (machine only)",
       "PCRE2 ends the loop on an empty iteration, the machine lets it fail after a non-empty "
       "iteration (whole match and group positions may differ): (?:a*|b)* on abb matches 0-1 "
       "in PCRE2 and 0-3 here, (a|)* on aa leaves group 1 at 2-2 in PCRE2 and 1-2 here; the "
       "backtracker's EndsLoop rule is still compared with PCRE2, and its MachineRule with "
       "the machine in the oracle test",
       [](const Case& c) { return c.repeatsNullableBody; }, Scope::MachineOnly},
      {"group positions under leftmost-longest (comparison: whole match only)",
       "PCRE2's DFA matcher reports no groups; the backtracker test compares them", nullptr},
      {"\\p classes other than \\pL and \\PL (generator)",
       "PCRE2 does not fold \\p under caseless matching and has other Unicode tables; letters "
       "are closed under folding in both, so \\pL and \\PL read alike",
       nullptr},
      {"leftmost-longest: $ in a pattern that switches (?m) on or off",
       "PCRE2's DFA matcher (10.42) keeps PCRE2_DOLLAR_ENDONLY in force under multi-line mode, "
       "where pcre2_match ignores it; so the DFA code is compiled with it only for OneLine, "
       "and $ under an inner (?m) or (?-m) cannot be read alike there",
       [](const Case& c) { return Contains(c.pattern, "$") && SwitchesMultiLine(c.pattern); },
       Scope::LongestOnly},
  };
  return table;
}

// PCRE2 handles, freed on scope exit.
struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct ContextFree {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
using Code = std::unique_ptr<pcre2_code, CodeFree>;
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataFree>;

// Our syntax flags as PCRE2 options: OneLine cleared is PCRE2_MULTILINE,
// DotNL is PCRE2_DOTALL, FoldCase is PCRE2_CASELESS; PCRE2_DOLLAR_ENDONLY for
// $ outside (?m), always for pcre2_match, with OneLine only for the DFA
// matcher (see the exclusions); newline is LF only; no PCRE2_UCP, since our
// \w \d \s \b are ASCII.
enum class Matcher { Backtracking, Dfa };

Code CompilePcre2(const std::string& pattern, std::uint16_t flags, Matcher matcher) {
  std::unique_ptr<pcre2_compile_context, ContextFree> context(
      pcre2_compile_context_create(nullptr));
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  std::uint32_t options = PCRE2_UTF | PCRE2_ALT_CIRCUMFLEX;
  if (!(flags & OneLine)) options |= PCRE2_MULTILINE;
  if (matcher == Matcher::Backtracking || (flags & OneLine)) options |= PCRE2_DOLLAR_ENDONLY;
  if (flags & DotNL) options |= PCRE2_DOTALL;
  if (flags & FoldCase) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE offset = 0;
  return Code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                            &error, &offset, context.get()));
}

// Leftmost-first answer with every group; nullopt also for a PCRE2 error,
// which the caller has counted through `error`.
Answer MatchPcre2(pcre2_code* code, const Case& c, int groups, int& error) {
  MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(c.text.data()), c.text.size(),
                             static_cast<PCRE2_SIZE>(c.pos), 0, data.get(), nullptr);
  error = rc < 0 && rc != PCRE2_ERROR_NOMATCH ? rc : 0;
  if (rc <= 0) return std::nullopt;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  std::vector<int> caps(static_cast<std::size_t>(2 * (groups + 1)), -1);
  for (int i = 0; i < rc && i <= groups; ++i) {
    const std::size_t slot = static_cast<std::size_t>(2 * i);
    if (ovector[slot] == PCRE2_UNSET) continue;
    caps[slot] = static_cast<int>(ovector[slot]);
    caps[slot + 1] = static_cast<int>(ovector[slot + 1]);
  }
  return caps;
}

// Leftmost-longest whole match from the DFA matcher, whose first reported
// substring is the longest one at the leftmost start.
Answer LongestPcre2(pcre2_code* code, const Case& c, int& error) {
  MatchData data(pcre2_match_data_create(1, nullptr));
  std::vector<int> workspace(4096);
  const int rc = pcre2_dfa_match(code, reinterpret_cast<PCRE2_SPTR>(c.text.data()), c.text.size(),
                                 static_cast<PCRE2_SIZE>(c.pos), 0, data.get(), nullptr,
                                 workspace.data(), workspace.size());
  // 0: more matches than the one-pair ovector holds; the longest is still first.
  error = rc < 0 && rc != PCRE2_ERROR_NOMATCH ? rc : 0;
  if (rc < 0) return std::nullopt;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  return std::vector<int>{static_cast<int>(ovector[0]), static_cast<int>(ovector[1])};
}

// With every group (padded to 2 * (groups + 1) as the find operations do),
// or the whole match only.
Answer MachineAnswer(const Regexp& re, const Case& c, bool withGroups) {
  const int ncap = withGroups ? regexp::detail::RecordOf(re).prog.numCap : 2;
  auto caps = detail::doExecute(re, nullptr, std::nullopt, c.text, c.pos, ncap);
  if (!caps) return std::nullopt;
  if (withGroups) caps->resize(static_cast<std::size_t>(2 * (re.NumSubexp() + 1)), -1);
  return caps;
}

Answer OracleAnswer(const detail::Node* root, const Case& c, bool longest, bool& gaveUp) {
  BacktrackResult result = Backtrack(root, c.text, c.pos, longest, EmptyIteration::EndsLoop);
  gaveUp = result.outcome == Outcome::GaveUp;
  if (result.outcome != Outcome::Match) return std::nullopt;
  if (longest) result.caps.resize(2);
  return result.caps;
}

std::string Described(const Answer& answer) {
  if (!answer) return "no match";
  std::string out = "[";
  for (std::size_t i = 0; i < answer->size(); ++i) {
    if (i > 0) out += (i % 2 == 0) ? "  " : ",";
    out += std::to_string((*answer)[i]);
  }
  return out + "]";
}

bool SameAnswer(const Answer& a, const Answer& b, bool wholeMatchOnly) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (!wholeMatchOnly) return *a == *b;
  return (*a)[0] == (*b)[0] && (*a)[1] == (*b)[1];
}

// Start positions on character boundaries only (see the exclusions).
int BoundaryPosition(Rng& rng, const std::string& text) {
  std::vector<int> starts = {0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(static_cast<int>(i));
  }
  starts.push_back(static_cast<int>(text.size()));
  return starts[static_cast<std::size_t>(rng.Below(static_cast<int>(starts.size())))];
}

struct Tally {
  long cases = 0;
  long matched = 0;
  long pcre2Errors = 0;
  long oracleGaveUp = 0;
  long differences = 0;
  std::vector<long> excluded = std::vector<long>(Exclusions().size(), 0);
};

class Pcre2Run {
 public:
  explicit Pcre2Run(std::uint64_t seed) : rng_(seed) {}

  void Pattern() {
    const std::string pattern = GeneratePattern(rng_, Dialect::Pcre2);
    const std::uint16_t flags = GenerateFlags(rng_);
    auto tree = detail::Parse(pattern, flags);
    auto first = FullCompile(pattern, flags, false);
    auto longest = FullCompile(pattern, flags, true);
    Code code = CompilePcre2(pattern, flags, Matcher::Backtracking);
    Code dfaCode = CompilePcre2(pattern, flags, Matcher::Dfa);
    if (!tree || !first || !longest || !code || !dfaCode) {
      ADD_FAILURE() << "generated pattern does not compile in both: " << Shown(pattern)
                    << (code ? "" : " (PCRE2 refuses it)");
      return;
    }
    const bool repeatsNullableBody = HasRepeatedNullableBody(tree->root);
    for (int i = 0; i < kTextsPerPattern; ++i) {
      Case c{pattern, flags, GenerateText(rng_, Dialect::Pcre2), 0, repeatsNullableBody};
      if (rng_.OneIn(4)) c.pos = BoundaryPosition(rng_, c.text);
      if (Excluded(c, Scope::Both)) continue;
      ++tally_.cases;
      const bool withMachine = !Excluded(c, Scope::MachineOnly);
      CompareFirst(c, *tree, **first, code.get(), withMachine);
      if (!Excluded(c, Scope::LongestOnly)) {
        CompareLongest(c, *tree, **longest, dfaCode.get(), withMachine);
      }
    }
  }

  const Tally& tally() const { return tally_; }

 private:
  bool Excluded(const Case& c, Scope scope) {
    const auto& table = Exclusions();
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].scope == scope && table[i].applies && table[i].applies(c)) {
        ++tally_.excluded[i];
        return true;
      }
    }
    return false;
  }

  void CompareFirst(const Case& c, const detail::Tree& tree, const Regexp& re, pcre2_code* code,
                    bool withMachine) {
    int error = 0;
    const Answer want = MatchPcre2(code, c, re.NumSubexp(), error);
    if (error != 0) {
      ++tally_.pcre2Errors;
      return;
    }
    if (want) ++tally_.matched;
    if (withMachine) Report("machine, leftmost-first", c, want, MachineAnswer(re, c, true), false);
    bool gaveUp = false;
    const Answer oracle = OracleAnswer(tree.root, c, false, gaveUp);
    if (gaveUp) {
      ++tally_.oracleGaveUp;
    } else {
      Report("backtracker, leftmost-first", c, want, oracle, false);
    }
  }

  void CompareLongest(const Case& c, const detail::Tree& tree, const Regexp& re, pcre2_code* code,
                      bool withMachine) {
    int error = 0;
    const Answer want = LongestPcre2(code, c, error);
    if (error != 0) {
      ++tally_.pcre2Errors;
      return;
    }
    if (withMachine) {
      Report("machine, leftmost-longest", c, want, MachineAnswer(re, c, false), true);
    }
    bool gaveUp = false;
    const Answer oracle = OracleAnswer(tree.root, c, true, gaveUp);
    if (gaveUp) {
      ++tally_.oracleGaveUp;
    } else {
      Report("backtracker, leftmost-longest", c, want, oracle, true);
    }
  }

  void Report(std::string_view who, const Case& c, const Answer& want, const Answer& got,
              bool wholeMatchOnly) {
    if (SameAnswer(want, got, wholeMatchOnly)) return;
    ++tally_.differences;
    if (++shown_[std::string(who)] > kShownDifferences) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%#x", static_cast<unsigned>(c.flags));
    ADD_FAILURE() << who << ": /" << Shown(c.pattern) << "/ flags " << hex << " text \""
                  << Shown(c.text) << "\" from " << c.pos << "\n  PCRE2: " << Described(want)
                  << "\n  ours:  " << Described(got);
  }

  Rng rng_;
  Tally tally_;
  std::map<std::string, int> shown_;  // differences shown, per comparison
};

TEST(Pcre2DiffTest, AgreesWithPcre2OnGeneratedCases) {
  Pcre2Run run(kSeed);
  for (int i = 0; i < kPatterns; ++i) run.Pattern();
  const Tally& tally = run.tally();
  std::printf(
      "pcre2: %ld cases, %ld matched, %ld PCRE2 errors, %ld oracle gave up, %ld differences\n",
      tally.cases, tally.matched, tally.pcre2Errors, tally.oracleGaveUp, tally.differences);
  for (std::size_t i = 0; i < Exclusions().size(); ++i) {
    if (Exclusions()[i].applies) {
      std::printf("  excluded %ld: %s\n", tally.excluded[i],
                  std::string(Exclusions()[i].what).c_str());
    }
  }
  EXPECT_EQ(tally.differences, 0);
  EXPECT_EQ(tally.pcre2Errors, 0);
  EXPECT_GT(tally.cases, kPatterns * kTextsPerPattern * 8L / 10);
  EXPECT_GT(tally.matched, tally.cases / 5);
}

}  // namespace
}  // namespace regexp::oracle
