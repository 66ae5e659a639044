// The find, find-all, replace, expand and split operations against the same
// operations written again over the backtracking oracle: known answers that
// pin the rewritten rules down, then generated patterns x texts x templates x
// limits in both matching modes, where every form of an operation must give
// the oracle's answer (VELMORA_ORACLE_SEED and VELMORA_ORACLE_CASES vary the run).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "tests/regexp/support.h"
#include "tests/regexp/oracle/backtrack.h"
#include "tests/regexp/oracle/generate.h"
#include "tests/regexp/oracle/ops.h"
#include "tests/regexp/oracle/places.h"
#include "tests/regexp/oracle/template.h"

namespace regexp::oracle {
namespace {

using testing::AsBytes;
using testing::AsText;
using Answer = std::expected<std::optional<Match>, GaveUp>;

constexpr std::uint64_t kDefaultSeed = 20240612;
constexpr long kDefaultCases = 6000;  // each a pattern, text and mode
constexpr int kTextsPerPattern = 4;
constexpr int kTemplatesPerCase = 2;
constexpr int kShownDifferences = 10;

// The backtracker under the machine's empty-iteration rule as a Search. Each
// start position is searched once per case, however many operations ask.
class BacktrackSearch {
 public:
  BacktrackSearch(const detail::Node* root, std::string_view text, bool longest)
      : root_(root), text_(text), longest_(longest) {}

  Answer operator()(int pos) {
    auto [it, added] = memo_.try_emplace(pos);
    if (added) it->second = Run(pos);
    return it->second;
  }

 private:
  Answer Run(int pos) const {
    BacktrackResult r = Backtrack(root_, text_, pos, longest_, EmptyIteration::MachineRule);
    if (r.outcome == Outcome::GaveUp) return std::unexpected(GaveUp{});
    if (r.outcome == Outcome::NoMatch) return std::nullopt;
    return std::move(r.caps);
  }

  const detail::Node* root_;
  std::string_view text_;
  bool longest_;
  std::map<int, Answer> memo_;
};

// Group names by number, read from the syntax tree (entry 0 and unnamed groups empty).
std::vector<std::string> GroupNames(const detail::Node* root) {
  std::vector<std::string> names(static_cast<std::size_t>(CountGroups(root) + 1));
  std::vector<const detail::Node*> stack = {root};
  while (!stack.empty()) {
    const detail::Node* node = stack.back();
    stack.pop_back();
    if (node->op == detail::Op::Capture) names[static_cast<std::size_t>(node->cap)] = node->name;
    for (const detail::Node* sub : node->sub) stack.push_back(sub);
  }
  return names;
}

// A pattern parsed for the oracle, with what the rewritten operations need.
struct Parsed {
  std::string pattern;
  detail::Tree tree;
  std::vector<std::string> names;
};

std::optional<Parsed> ParseForOracle(const std::string& pattern, std::uint16_t flags) {
  auto tree = detail::Parse(pattern, flags);
  if (!tree) return std::nullopt;
  std::vector<std::string> names = GroupNames(tree->root);
  return Parsed{pattern, std::move(*tree), std::move(names)};
}

std::string ExpandForOracle(std::string_view tmpl, std::string_view src, const Match& m,
                            const std::vector<std::string>& names) {
  return ExpandTemplate(tmpl, src, m, names, IsTemplateNameRune);
}

// Results as text for failure messages, made only when a comparison fails.
std::string Describe(int n) {
  return std::to_string(n);
}
std::string Describe(std::string_view s) {
  return "\"" + Shown(s) + "\"";
}
std::string Describe(const Place& p) {
  if (p == kAbsent) return "absent";
  if (p == kEmpty) return "empty";
  return std::to_string(p.first) + "-" + std::to_string(p.second);
}
template <class T>
std::string Describe(const std::optional<T>& value);
template <class T>
std::string Describe(const std::vector<T>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? " " : "") + Describe(items[i]);
  return out + "]";
}
template <class T>
std::string Describe(const std::optional<T>& value) {
  return value ? Describe(*value) : "absent";
}

// Find-all results: absent when nothing was found, never an empty list.
std::optional<std::vector<Match>> AllOrAbsent(std::vector<Match> all) {
  if (all.empty()) return std::nullopt;
  return all;
}

// The oracle's rewritten rules on the answers they must give; the engine's
// own tables ask the same of the engine.
TEST(OracleOpsTest, FindAllKnownAnswers) {
  struct Row {
    std::string pattern;
    std::string text;
    int limit;
    std::vector<Match> want;
  };
  const std::vector<Row> rows = {
      {"a*", "baaac", -1, {{0, 0}, {1, 4}, {5, 5}}},  // nothing at 4, right behind aaa
      {"", "abc", -1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"", "日本", -1, {{0, 0}, {3, 3}, {6, 6}}},               // steps over whole characters
      {"", "a\xff\xfe", -1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // and over stray bytes
      {"$", "ab", -1, {{2, 2}}},
      {"^a", "aaa", -1, {{0, 1}}},  // later searches see the text before them
      {"\\b", "ab c", -1, {{0, 0}, {2, 2}, {3, 3}, {4, 4}}},  // 2 is found from 1, then passed
      {"a", "aaaa", 2, {{0, 1}, {1, 2}}},
      {"a", "aaaa", 0, {}},
      {"a", "aaaa", 9, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"a|b*", "abb", -1, {{0, 1}, {1, 3}}},
      {"x*", "日x本", -1, {{0, 0}, {3, 4}, {7, 7}}},
      {"(a){0}b", "bb", -1, {{0, 1, -1, -1}, {1, 2, -1, -1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("/" + row.pattern + "/ over \"" + Shown(row.text) + "\" limit " +
                 std::to_string(row.limit));
    auto parsed = ParseForOracle(row.pattern, Perl);
    ASSERT_TRUE(parsed);
    BacktrackSearch search(parsed->tree.root, row.text, false);
    auto got = FindAllMatches(row.text, row.limit, std::ref(search));
    ASSERT_TRUE(got);
    EXPECT_EQ(Describe(AllOrAbsent(*got)), Describe(AllOrAbsent(row.want)));
  }
}

TEST(OracleOpsTest, ReplaceKnownAnswers) {
  struct Row {
    std::string pattern;
    std::string src;
    std::string tmpl;
    std::string want;
  };
  const std::vector<Row> rows = {
      {"a*", "baaac", "X", "XbXcX"},  // nothing replaced right behind aaa
      {"x*", "", "-", "-"},
      {"", "日本", "-", "-日-本-"},
      {"b*", "abc", "-", "-a-c-"},
      {"^a", "aaa", "X", "Xaa"},
      {"a(x*)b", "-ab-axxb-", "$1", "--xx-"},
      {"a(x*)b", "-ab-axxb-", "$1W", "---"},  // the name 1W denotes no group
      {"a(x*)b", "-ab-axxb-", "${1}W", "-W-xxW-"},
      {"(?P<key>\\w+)=(?P<value>\\w+)", "size=10", "$value:$key", "10:size"},
      {"a", "ab", "$$1|$|${1|${}|$01|$0|$", "$1|$|${1|${}||a|$b"},
      {"(a)", "a", "[$1000000000][$000000001][$123456789]", "[][][]"},
      {"(a){0}b", "bb", "[$1]", "[][]"},
      {"(?P<x>a)|(?P<x>b)", "ab", "<$x>", "<a><b>"},  // the first group of the name that took part
      {"(?P<01>a)", "a", "$01${01}$1", "aaa"},        // 01 is a name, not group 1
      {"(a)", "a", "$名:$1½$1\xff$٣", ":a½a\xff"},    // 名 and ٣ belong to names, ½ does not
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("/" + row.pattern + "/ over \"" + row.src + "\" template \"" + row.tmpl + "\"");
    auto parsed = ParseForOracle(row.pattern, Perl);
    ASSERT_TRUE(parsed);
    BacktrackSearch search(parsed->tree.root, row.src, false);
    auto got = ReplaceAllMatches(row.src, std::ref(search), [&](const Match& m) {
      return ExpandForOracle(row.tmpl, row.src, m, parsed->names);
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(Shown(*got), Shown(row.want));
  }
}

TEST(OracleOpsTest, SplitKnownAnswers) {
  struct Row {
    std::string pattern;
    std::string text;
    int limit;
    std::optional<std::vector<std::string_view>> want;
  };
  using Pieces = std::vector<std::string_view>;
  const std::vector<Row> rows = {
      {"a*", "abaabaccadaaae", 5, Pieces{"", "b", "b", "c", "cadaaae"}},
      {"x*", "xyz", -1, Pieces{"", "y", "z"}},
      {"", "abc", -1, Pieces{"a", "b", "c"}},
      {",", "a,b,c", 2, Pieces{"a", "b,c"}},
      {"b", "ab", -1, Pieces{"a", ""}},
      {"$", "ab", -1, Pieces{"ab"}},
      {"z", "ab", 1, Pieces{"ab"}},
      {"a", "ab", 0, std::nullopt},
      {"(?:)", "", -1, Pieces{""}},  // the pattern's text decides, not what it matches
      {"", "", -1, Pieces{}},
      {"", "", 1, Pieces{}},  // the one match ends at 0 and starts at the end
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("/" + row.pattern + "/ over \"" + row.text + "\" limit " +
                 std::to_string(row.limit));
    auto parsed = ParseForOracle(row.pattern, Perl);
    ASSERT_TRUE(parsed);
    BacktrackSearch search(parsed->tree.root, row.text, false);
    auto got = SplitPieces(row.text, row.pattern.empty(), row.limit, std::ref(search));
    ASSERT_TRUE(got);
    EXPECT_EQ(Describe(*got), Describe(row.want));
  }
}

TEST(OracleOpsTest, ReferenceKnownAnswers) {
  struct Row {
    std::string tmpl;
    std::optional<std::string> name;  // nullopt: malformed
    int number;
    std::size_t length;
  };
  const std::vector<Row> rows = {
      {"$1x", "1x", -1, 3},
      {"${1}x", "1", 1, 4},
      {"$10", "10", 10, 3},
      {"$0", "0", 0, 2},
      {"$00", "00", -1, 3},
      {"$123456789.", "123456789", 123456789, 10},
      {"$1234567890", "1234567890", -1, 11},
      {"$名日:", "名日", -1, 7},
      {"$٣", "٣", -1, 3},
      {"$a½", "a", -1, 2},
      {"$", std::nullopt, -1, 0},
      {"$ ", std::nullopt, -1, 0},
      {"${", std::nullopt, -1, 0},
      {"${}", std::nullopt, -1, 0},
      {"${1", std::nullopt, -1, 0},
      {"${1x", std::nullopt, -1, 0},
      {"$\xff", std::nullopt, -1, 0},
      {"x$1", std::nullopt, -1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("template \"" + Shown(row.tmpl) + "\"");
    const auto ref = ReadReference(row.tmpl, IsTemplateNameRune);
    ASSERT_EQ(ref.has_value(), row.name.has_value());
    if (!ref) continue;
    EXPECT_EQ(ref->name, *row.name);
    EXPECT_EQ(ref->number, row.number);
    EXPECT_EQ(ref->length, row.length);
  }
}

// One generated case: a compiled pattern in one matching mode over one text.
struct Case {
  const Parsed& parsed;
  std::uint16_t flags;
  bool longest;
  const Regexp& re;
  std::string_view text;
  Search search;

  Bytes bytes() const { return AsBytes(text); }
};

struct Tally {
  long cases = 0;
  long gaveUp = 0;
  long matched = 0;
  long severalMatches = 0;
  long passedOverEmpty = 0;      // a find-all that found an empty match it did not report
  long groupTextInTemplate = 0;  // a template replaced by a group's text in some match
  long differences = 0;
};

using regexp::oracle::PlacesOf;  // the overload for present lists

template <class Entry>
std::optional<Places> PlacesOf(const std::optional<std::vector<Entry>>& views,
                               std::string_view text) {
  if (!views) return std::nullopt;
  return PlacesOf(*views, text);
}

template <class Entry>
std::optional<std::vector<Places>> GroupPlacesOf(
    const std::optional<std::vector<std::vector<Entry>>>& all, std::string_view text) {
  if (!all) return std::nullopt;
  std::vector<Places> out;
  for (const auto& groups : *all) out.push_back(PlacesOf(groups, text));
  return out;
}

std::optional<Positions> FirstTwo(const std::optional<Match>& m) {
  if (!m) return std::nullopt;
  return Positions{(*m)[0], (*m)[1]};
}

// The pieces of a split with the separators between them put back: for every
// limit below 0 this is the text again, and every piece is used exactly once.
std::optional<std::string> Rejoined(const std::vector<std::string_view>& pieces,
                                    const std::optional<std::vector<Positions>>& matches,
                                    std::string_view text) {
  std::string out;
  std::size_t used = 0;
  for (const Positions& m : matches.value_or(std::vector<Positions>{})) {
    if (m[1] != 0) {  // an empty match at the very start has no piece before it
      if (used == pieces.size()) return std::nullopt;
      out += pieces[used++];
    }
    out += text.substr(static_cast<std::size_t>(m[0]), static_cast<std::size_t>(m[1] - m[0]));
  }
  if (used < pieces.size()) out += pieces[used++];
  if (used != pieces.size()) return std::nullopt;
  return out;
}

class OpsRun {
 public:
  explicit OpsRun(std::uint64_t seed) : rng_(seed) {}

  void Pattern(long& remaining) {
    const std::uint16_t flags = GenerateFlags(rng_);
    const std::string pattern = WithNamedGroups(rng_, GeneratePattern(rng_, Dialect::Velmora));
    auto parsed = ParseForOracle(pattern, flags);
    auto first = FullCompile(pattern, flags, false);
    auto longest = FullCompile(pattern, flags, true);
    if (!parsed || !first || !longest) {
      ADD_FAILURE() << "generated pattern does not compile: " << Shown(pattern);
      return;
    }
    for (int i = 0; i < kTextsPerPattern && remaining > 0; ++i, remaining -= 2) {
      const std::string text = GenerateText(rng_, Dialect::Velmora);
      const int limit = PickLimit(static_cast<int>(text.size()));
      std::vector<std::string> templates;
      for (int t = 0; t < kTemplatesPerCase; ++t) templates.push_back(GenerateTemplate(rng_));
      RunCase(*parsed, flags, false, **first, text, limit, templates);
      RunCase(*parsed, flags, true, **longest, text, limit, templates);
    }
  }

  const Tally& tally() const { return tally_; }

 private:
  // A second limit besides -1: none, one, two, beyond the matches, or another negative.
  int PickLimit(int textSize) {
    const int choices[] = {0, 1, 2, textSize + 2, -3};
    return choices[rng_.Below(5)];
  }

  void RunCase(const Parsed& parsed, std::uint16_t flags, bool longest, const Regexp& re,
               const std::string& text, int limit, const std::vector<std::string>& templates) {
    ++tally_.cases;
    BacktrackSearch backtrack(parsed.tree.root, text, longest);
    const Case c{parsed, flags, longest, re, text, std::ref(backtrack)};
    // Every search the operations below make is among these, so a search
    // that gives up shows here, and the rewritten operations below never do.
    const auto all = FindAllCounted(c);
    const Answer first = c.search(0);
    if (!all || !first) {
      ++tally_.gaveUp;
      return;
    }
    if (!all->empty()) ++tally_.matched;
    if (all->size() > 1) ++tally_.severalMatches;
    CheckFind(c, *first);
    for (int n : {-1, limit}) {
      context_ = " limit " + std::to_string(n);
      CheckFindAll(c, n);
      CheckSplit(c, n);
    }
    for (const std::string& tmpl : templates) {
      context_ = " template \"" + Shown(tmpl) + "\"";
      CheckTemplate(c, tmpl);
      CheckLiteral(c, tmpl);
      CheckExpand(c, *all, tmpl);
    }
  }

  // The oracle's find-all with no limit, noting whether it found an empty
  // match that it did not report.
  std::expected<std::vector<Match>, GaveUp> FindAllCounted(const Case& c) {
    long found = 0;
    const Search counting = [&](int pos) {
      Answer a = c.search(pos);
      if (a && *a) ++found;
      return a;
    };
    auto all = FindAllMatches(c.text, -1, counting);
    if (all && found > static_cast<long>(all->size())) ++tally_.passedOverEmpty;
    return all;
  }

  template <class T>
  void Expect(const Case& c, std::string_view op, const T& want, const T& got) {
    if (want == got) return;
    if (++tally_.differences > kShownDifferences) return;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%#x", static_cast<unsigned>(c.flags));
    ADD_FAILURE() << op << context_ << ": /" << Shown(c.parsed.pattern) << "/ flags " << hex
                  << (c.longest ? " longest" : " first") << " text \"" << Shown(c.text) << "\""
                  << "\n  oracle: " << Describe(want) << "\n  engine: " << Describe(got);
  }

  void CheckFind(const Case& c, const std::optional<Match>& want) {
    const Regexp& re = c.re;
    context_.clear();
    StringReader reader(c.text);
    StringReader reader2(c.text);
    Expect(c, "FindStringSubmatchIndex", want, re.FindStringSubmatchIndex(c.text));
    Expect(c, "FindSubmatchIndex", want, re.FindSubmatchIndex(c.bytes()));
    Expect(c, "FindReaderSubmatchIndex", want, re.FindReaderSubmatchIndex(reader));
    const std::optional<Positions> two = FirstTwo(want);
    Expect(c, "FindStringIndex", two, re.FindStringIndex(c.text));
    Expect(c, "FindIndex", two, re.FindIndex(c.bytes()));
    Expect(c, "FindReaderIndex", two, re.FindReaderIndex(reader2));
    const Place whole = want ? GroupPlace(*want, 0, false) : kAbsent;
    Expect(c, "FindString", want ? whole : kEmpty, PlaceOf(re.FindString(c.text), c.text));
    Expect(c, "Find", whole, PlaceOf(re.Find(c.bytes()), c.text));
    std::optional<Places> stringGroups, byteGroups;
    if (want) stringGroups = GroupPlaces(*want, true), byteGroups = GroupPlaces(*want, false);
    Expect(c, "FindStringSubmatch", stringGroups, PlacesOf(re.FindStringSubmatch(c.text), c.text));
    Expect(c, "FindSubmatch", byteGroups, PlacesOf(re.FindSubmatch(c.bytes()), c.text));
  }

  void CheckFindAll(const Case& c, int n) {
    const auto found = FindAllMatches(c.text, n, c.search);
    if (!found) return;
    const Regexp& re = c.re;
    const std::optional<std::vector<Match>> all = AllOrAbsent(*found);
    Expect(c, "FindAllStringSubmatchIndex", all, re.FindAllStringSubmatchIndex(c.text, n));
    Expect(c, "FindAllSubmatchIndex", all, re.FindAllSubmatchIndex(c.bytes(), n));
    std::optional<std::vector<Positions>> pairs;
    std::optional<Places> wholes;
    std::optional<std::vector<Places>> stringGroups, byteGroups;
    if (all) pairs.emplace(), wholes.emplace(), stringGroups.emplace(), byteGroups.emplace();
    for (const Match& m : all.value_or(std::vector<Match>{})) {
      pairs->push_back({m[0], m[1]});
      wholes->push_back(GroupPlace(m, 0, false));
      stringGroups->push_back(GroupPlaces(m, true));
      byteGroups->push_back(GroupPlaces(m, false));
    }
    Expect(c, "FindAllStringIndex", pairs, re.FindAllStringIndex(c.text, n));
    Expect(c, "FindAllIndex", pairs, re.FindAllIndex(c.bytes(), n));
    Expect(c, "FindAllString", wholes, PlacesOf(re.FindAllString(c.text, n), c.text));
    Expect(c, "FindAll", wholes, PlacesOf(re.FindAll(c.bytes(), n), c.text));
    Expect(c, "FindAllStringSubmatch", stringGroups,
           GroupPlacesOf(re.FindAllStringSubmatch(c.text, n), c.text));
    Expect(c, "FindAllSubmatch", byteGroups,
           GroupPlacesOf(re.FindAllSubmatch(c.bytes(), n), c.text));
  }

  // Pieces are views into the text: the same pieces, from the same places.
  void CheckSplit(const Case& c, int n) {
    const auto want = SplitPieces(c.text, c.parsed.pattern.empty(), n, c.search);
    if (!want) return;
    const auto got = c.re.Split(c.text, n);
    Expect(c, "Split", *want, got);
    Expect(c, "Split places", PlacesOf(*want, c.text), PlacesOf(got, c.text));
    if (n >= 0 || !got) return;
    const std::optional<std::string> rejoined =
        Rejoined(*got, c.re.FindAllStringIndex(c.text, -1), c.text);
    Expect(c, "Split pieces rejoined with the FindAllStringIndex separators",
           std::optional<std::string>(c.text), rejoined);
  }

  void CheckTemplate(const Case& c, const std::string& tmpl) {
    // What the template gives when no group takes part: any other expansion
    // took text from a group.
    const std::string withoutGroups = ExpandForOracle(tmpl, c.text, {}, c.parsed.names);
    bool groupText = false;
    const auto want = ReplaceAllMatches(c.text, c.search, [&](const Match& m) {
      std::string expanded = ExpandForOracle(tmpl, c.text, m, c.parsed.names);
      groupText = groupText || expanded != withoutGroups;
      return expanded;
    });
    if (!want) return;
    tally_.groupTextInTemplate += groupText;
    Expect(c, "ReplaceAllString", *want, c.re.ReplaceAllString(c.text, tmpl));
    Expect(c, "ReplaceAll", *want, AsText(c.re.ReplaceAll(c.bytes(), AsBytes(tmpl))));
  }

  // The literal and function forms copy the replacement as it stands, and the
  // function sees the replaced matches, in order.
  void CheckLiteral(const Case& c, const std::string& repl) {
    std::vector<std::string> replaced;
    const auto want = ReplaceAllMatches(c.text, c.search, [&](const Match& m) {
      replaced.emplace_back(c.text.substr(m[0], m[1] - m[0]));
      return repl;
    });
    if (!want) return;
    const Regexp& re = c.re;
    Expect(c, "ReplaceAllLiteralString", *want, re.ReplaceAllLiteralString(c.text, repl));
    Expect(c, "ReplaceAllLiteral", *want, AsText(re.ReplaceAllLiteral(c.bytes(), AsBytes(repl))));
    std::vector<std::string> stringCalls;
    const std::string viaString = re.ReplaceAllStringFunc(c.text, [&](std::string_view m) {
      stringCalls.emplace_back(m);
      return repl;
    });
    Expect(c, "ReplaceAllStringFunc", *want, viaString);
    Expect(c, "ReplaceAllStringFunc calls", replaced, stringCalls);
    std::vector<std::string> byteCalls;
    const auto viaBytes = re.ReplaceAllFunc(c.bytes(), [&](Bytes m) {
      byteCalls.push_back(AsText(m));
      return AsBytes(repl);
    });
    Expect(c, "ReplaceAllFunc", *want, AsText(viaBytes));
    Expect(c, "ReplaceAllFunc calls", replaced, byteCalls);
  }

  // Expand and ExpandString append to what the caller passes in.
  void CheckExpand(const Case& c, const std::vector<Match>& all, const std::string& tmpl) {
    const std::vector<std::uint8_t> head = {'>'};
    for (const Match& m : all) {
      const std::string want = ">" + ExpandForOracle(tmpl, c.text, m, c.parsed.names);
      Expect(c, "ExpandString", want, AsText(c.re.ExpandString(head, tmpl, c.text, m)));
      Expect(c, "Expand", want, AsText(c.re.Expand(head, AsBytes(tmpl), c.bytes(), m)));
    }
  }

  Rng rng_;
  Tally tally_;
  std::string context_;  // the limit or template a check runs with, for its messages
};

TEST(OracleOpsTest, EngineAgreesOnGeneratedCases) {
  const std::uint64_t seed = SeedFromEnvironment(kDefaultSeed);
  long remaining = CasesFromEnvironment(kDefaultCases);
  OpsRun run(seed);
  while (remaining > 0) run.Pattern(remaining);
  const Tally& tally = run.tally();
  std::printf(
      "oracle ops: seed %llu, %ld cases, %ld gave up, %ld matched, %ld with several matches, "
      "%ld passing over an empty match, %ld templates taking group text, %ld differences\n",
      static_cast<unsigned long long>(seed), tally.cases, tally.gaveUp, tally.matched,
      tally.severalMatches, tally.passedOverEmpty, tally.groupTextInTemplate, tally.differences);
  EXPECT_EQ(tally.differences, 0);
  // The generator must keep producing cases that exercise the operations:
  EXPECT_LT(tally.gaveUp, tally.cases / 100);
  EXPECT_GT(tally.matched, tally.cases / 3);
  EXPECT_GT(tally.severalMatches, tally.cases / 5);
  // the empty-match rule,
  EXPECT_GT(tally.passedOverEmpty, tally.cases / 50);
  // and templates whose references find group text.
  EXPECT_GT(tally.groupTextInTemplate, tally.cases / 8);
}

}  // namespace
}  // namespace regexp::oracle
