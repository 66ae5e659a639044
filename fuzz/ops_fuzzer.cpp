// Fuzz target for the operations built on the search: a fuzzed pattern, text,
// limit and template through the find, find-all, replace and split forms. The
// forms of one operation must agree; find-all, replace and split must follow
// their rules, rewritten independently over the engine's own single search;
// and the results must keep their shape (matches in order, apart, in the text).
//
// Input layout: byte 0 holds the syntax flags, byte 1's low bit the
// leftmost-longest switch, byte 2 the limit (signed); then the pattern up to
// the first 0x00, the text up to the next 0x00, and the template after it.
// Parts are capped (see the k* limits) so that a run does thousands of inputs
// a second.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/exec.h"
#include "Regexp/ops_internal.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"
#include "fuzz/promise.h"
#include "tests/regexp/oracle/ops.h"
#include "tests/regexp/oracle/places.h"
#include "tests/regexp/oracle/template.h"

namespace {

using regexp::Bytes;
using regexp::Positions;
using regexp::Rune;
using regexp::oracle::GaveUp;
using regexp::oracle::Match;
using namespace regexp::oracle;  // Place and its helpers

constexpr std::size_t kMaxPattern = 48;
constexpr std::size_t kMaxText = 64;
constexpr std::size_t kMaxTemplate = 32;
constexpr std::size_t kMaxProgram = 256;  // instructions

constexpr std::uint16_t MeaningfulFlags = regexp::FoldCase | regexp::ClassNL | regexp::DotNL |
                                          regexp::OneLine | regexp::PerlX | regexp::UnicodeGroups;

struct Input {
  std::string_view pattern;
  std::string_view text;
  std::string_view tmpl;
  std::uint16_t flags;
  bool longest;
  int limit;
};

void Require(bool ok, const Input& in, const char* promise, const std::string& detail = {},
             std::source_location where = std::source_location::current()) {
  if (ok) return;
  velmora_fuzz::Broken(
      "ops_fuzzer", promise, detail,
      [&] {
        velmora_fuzz::PrintPart("pattern", in.pattern);
        std::fprintf(stderr, "  flags: %u, longest: %d, limit: %d\n", in.flags, in.longest ? 1 : 0,
                     in.limit);
        velmora_fuzz::PrintPart("text", in.text);
        velmora_fuzz::PrintPart("template", in.tmpl);
      },
      where);
}

template <class T>
void RequireSame(const T& want, const T& got, const Input& in, const char* promise,
                 std::source_location where = std::source_location::current()) {
  if (want == got) return;
  Require(false, in, promise,
          "  want: " + velmora_fuzz::Describe(want) + "\n  got:  " + velmora_fuzz::Describe(got),
          where);
}

// The engine's Unicode tables decide what a name is made of; their own tests
// check them against Unicode's data.
using regexp::detail::IsNameRune;

Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string AsString(const std::vector<std::uint8_t>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The engine's single search from a position, with every group, as the
// rewritten rules take it; each position is searched once per input.
class EngineSearch {
 public:
  EngineSearch(const regexp::Regexp& re, std::string_view text) : re_(re), text_(text) {}

  std::expected<std::optional<Match>, GaveUp> operator()(int pos) {
    auto [it, added] = memo_.try_emplace(pos);
    if (added) {
      it->second = regexp::detail::doExecute(re_, nullptr, std::nullopt, text_, pos,
                                             regexp::detail::RecordOf(re_).prog.numCap);
      if (it->second) it->second->resize(2 * (re_.NumSubexp() + 1), -1);
    }
    return it->second;
  }

 private:
  const regexp::Regexp& re_;
  std::string_view text_;
  std::map<int, std::optional<Match>> memo_;
};

struct Run {
  const Input& in;
  const regexp::Regexp& re;
  regexp::oracle::Search search;
};

// Shape: complete lists, in the text, in order, apart, groups inside their
// match, never an empty match right behind the one before, at most the limit.
void CheckShape(const Run& r, const std::vector<Positions>& all, int n) {
  const auto size = static_cast<int>(r.in.text.size());
  const auto width = static_cast<std::size_t>(2 * (r.re.NumSubexp() + 1));
  Require(n < 0 || all.size() <= static_cast<std::size_t>(n), r.in,
          "no more matches than the limit");
  int previousEnd = -1;
  for (const Positions& m : all) {
    Require(m.size() == width, r.in, "a match has a complete positions list");
    Require(0 <= m[0] && m[0] <= m[1] && m[1] <= size && m[0] >= previousEnd, r.in,
            "matches lie in the text, in order and apart");
    Require(!(m[0] == m[1] && m[0] == previousEnd), r.in,
            "no empty match right behind the previous one");
    for (std::size_t k = 1; 2 * k < m.size(); ++k) {
      const bool absent = m[2 * k] == -1 && m[2 * k + 1] == -1;
      Require(absent || (m[0] <= m[2 * k] && m[2 * k] <= m[2 * k + 1] && m[2 * k + 1] <= m[1]),
              r.in, "a group is absent or lies inside its match");
    }
    previousEnd = m[1];
  }
}

// FindAllStringSubmatchIndex gives the matches that the rules give over the
// single search, in the shape promised.
std::vector<Positions> CheckFindAll(const Run& r, int n) {
  const auto lists = r.re.FindAllStringSubmatchIndex(r.in.text, n);
  Require(!lists || !lists->empty(), r.in, "find-all is absent rather than empty");
  std::vector<Positions> all = lists.value_or(std::vector<Positions>{});
  CheckShape(r, all, n);
  RequireSame(*regexp::oracle::FindAllMatches(r.in.text, n, r.search), all, r.in,
              "find-all follows its rules over the single search");
  return all;
}

// Every other find-all form agrees with FindAllStringSubmatchIndex's `all`.
void CheckFindAllForms(const Run& r, int n, const std::vector<Positions>& all) {
  const Input& in = r.in;
  const regexp::Regexp& re = r.re;
  std::optional<std::vector<Positions>> lists;
  if (!all.empty()) lists = all;
  RequireSame(lists, re.FindAllSubmatchIndex(AsBytes(in.text), n), in,
              "FindAllSubmatchIndex agrees with FindAllStringSubmatchIndex");
  std::optional<std::vector<Positions>> pairs;
  std::optional<Places> wholes;
  std::optional<std::vector<Places>> stringGroups, byteGroups;
  if (lists) pairs.emplace(), wholes.emplace(), stringGroups.emplace(), byteGroups.emplace();
  for (const Positions& m : all) {
    pairs->push_back({m[0], m[1]});
    wholes->push_back(GroupPlace(m, 0, false));
    stringGroups->push_back(GroupPlaces(m, true));
    byteGroups->push_back(GroupPlaces(m, false));
  }
  RequireSame(pairs, re.FindAllStringIndex(in.text, n), in, "FindAllStringIndex agrees");
  RequireSame(pairs, re.FindAllIndex(AsBytes(in.text), n), in, "FindAllIndex agrees");
  const auto strings = re.FindAllString(in.text, n);
  RequireSame(wholes, strings ? std::optional(PlacesOf(*strings, in.text)) : std::nullopt, in,
              "FindAllString agrees");
  const auto views = re.FindAll(AsBytes(in.text), n);
  RequireSame(wholes, views ? std::optional(PlacesOf(*views, in.text)) : std::nullopt, in,
              "FindAll agrees");
  const auto stringSubs = re.FindAllStringSubmatch(in.text, n);
  std::optional<std::vector<Places>> gotStrings, gotViews;
  if (stringSubs) {
    gotStrings.emplace();
    for (const auto& groups : *stringSubs) gotStrings->push_back(PlacesOf(groups, in.text));
  }
  RequireSame(stringGroups, gotStrings, in, "FindAllStringSubmatch agrees");
  const auto viewSubs = re.FindAllSubmatch(AsBytes(in.text), n);
  if (viewSubs) {
    gotViews.emplace();
    for (const auto& groups : *viewSubs) gotViews->push_back(PlacesOf(groups, in.text));
  }
  RequireSame(byteGroups, gotViews, in, "FindAllSubmatch agrees");
}

// The single-search forms agree with each other and with find-all's first match.
void CheckFind(const Run& r, const std::vector<Positions>& all) {
  const Input& in = r.in;
  const regexp::Regexp& re = r.re;
  const auto lists = re.FindStringSubmatchIndex(in.text);
  RequireSame(all.empty() ? std::nullopt : std::optional(all.front()), lists, in,
              "the first find-all match is the single search's");
  regexp::StringReader reader(in.text);
  regexp::StringReader reader2(in.text);
  RequireSame(lists, re.FindSubmatchIndex(AsBytes(in.text)), in, "FindSubmatchIndex agrees");
  RequireSame(lists, re.FindReaderSubmatchIndex(reader), in, "FindReaderSubmatchIndex agrees");
  std::optional<Positions> pair;
  if (lists) pair = Positions{(*lists)[0], (*lists)[1]};
  RequireSame(pair, re.FindStringIndex(in.text), in, "FindStringIndex agrees");
  RequireSame(pair, re.FindIndex(AsBytes(in.text)), in, "FindIndex agrees");
  RequireSame(pair, re.FindReaderIndex(reader2), in, "FindReaderIndex agrees");
  const Place whole = lists ? GroupPlace(*lists, 0, false) : kAbsent;
  RequireSame(lists ? whole : kEmpty, PlaceOf(re.FindString(in.text), in.text), in,
              "FindString agrees");
  RequireSame(whole, PlaceOf(re.Find(AsBytes(in.text)), in.text), in, "Find agrees");
  const auto strings = re.FindStringSubmatch(in.text);
  const auto views = re.FindSubmatch(AsBytes(in.text));
  RequireSame(lists ? std::optional(GroupPlaces(*lists, true)) : std::nullopt,
              strings ? std::optional(PlacesOf(*strings, in.text)) : std::nullopt, in,
              "FindStringSubmatch agrees");
  RequireSame(lists ? std::optional(GroupPlaces(*lists, false)) : std::nullopt,
              views ? std::optional(PlacesOf(*views, in.text)) : std::nullopt, in,
              "FindSubmatch agrees");
}

// The text with `repl` in place of every match that find-all reports: the
// replace loop and find-all pass over the same empty matches.
std::string Interleaved(std::string_view text, const std::vector<Positions>& all,
                        std::string_view repl) {
  std::string out;
  std::size_t copied = 0;
  for (const Positions& m : all) {
    out.append(text.substr(copied, static_cast<std::size_t>(m[0]) - copied));
    out.append(repl);
    copied = static_cast<std::size_t>(m[1]);
  }
  out.append(text.substr(copied));
  return out;
}

void CheckReplace(const Run& r, const std::vector<Positions>& all) {
  const Input& in = r.in;
  const regexp::Regexp& re = r.re;
  const std::string viaTemplate = re.ReplaceAllString(in.text, in.tmpl);
  RequireSame(viaTemplate, AsString(re.ReplaceAll(AsBytes(in.text), AsBytes(in.tmpl))), in,
              "ReplaceAll agrees with ReplaceAllString");
  const auto want = regexp::oracle::ReplaceAllMatches(in.text, r.search, [&](const Match& m) {
    return regexp::oracle::ExpandTemplate(in.tmpl, in.text, m, re.SubexpNames(), IsNameRune);
  });
  RequireSame(*want, viaTemplate, in, "ReplaceAllString follows its rules over the single search");

  const std::string literal = re.ReplaceAllLiteralString(in.text, in.tmpl);
  RequireSame(Interleaved(in.text, all, in.tmpl), literal, in,
              "the literal replacement stands in for every find-all match");
  RequireSame(literal, AsString(re.ReplaceAllLiteral(AsBytes(in.text), AsBytes(in.tmpl))), in,
              "ReplaceAllLiteral agrees");
  std::vector<std::string> matched, stringCalls, byteCalls;
  for (const Positions& m : all) matched.emplace_back(in.text.substr(m[0], m[1] - m[0]));
  const std::string viaStringFunc = re.ReplaceAllStringFunc(in.text, [&](std::string_view m) {
    stringCalls.emplace_back(m);
    return in.tmpl;
  });
  RequireSame(literal, viaStringFunc, in, "ReplaceAllStringFunc agrees");
  RequireSame(matched, stringCalls, in, "the function sees the find-all matches, in order");
  const auto viaFunc = re.ReplaceAllFunc(AsBytes(in.text), [&](Bytes m) {
    byteCalls.emplace_back(reinterpret_cast<const char*>(m.data()), m.size());
    return AsBytes(in.tmpl);
  });
  RequireSame(literal, AsString(viaFunc), in, "ReplaceAllFunc agrees");
  RequireSame(matched, byteCalls, in, "the byte function sees the find-all matches, in order");
}

// Split follows its rules over find-all, its pieces are views into the text,
// and with no limit the pieces and the separators make up the text.
void CheckSplit(const Run& r, int n, const std::vector<Positions>& all) {
  const Input& in = r.in;
  const auto got = r.re.Split(in.text, n);
  const auto want = *regexp::oracle::SplitPieces(in.text, in.pattern.empty(), n, r.search);
  RequireSame(want, got, in, "Split follows its rules over find-all");
  if (!got) return;
  RequireSame(PlacesOf(*want, in.text), PlacesOf(*got, in.text), in,
              "Split pieces are views into the text");
  if (n >= 0) return;
  std::string rejoined;
  std::size_t used = 0;
  for (const Positions& m : all) {
    if (m[1] != 0) rejoined += used < got->size() ? (*got)[used++] : "<missing piece>";
    rejoined += in.text.substr(m[0], m[1] - m[0]);
  }
  if (used < got->size()) rejoined += (*got)[used++];
  RequireSame(std::string(in.text), rejoined, in, "pieces and separators make up the text");
  RequireSame(static_cast<long>(got->size()), static_cast<long>(used), in,
              "every piece lies between two separators");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t patternEnd = std::min(rest.find('\0'), rest.size());
  const std::string_view afterPattern = rest.substr(std::min(patternEnd + 1, rest.size()));
  const std::size_t textEnd = std::min(afterPattern.find('\0'), afterPattern.size());
  Input in{rest.substr(0, patternEnd),
           afterPattern.substr(0, textEnd),
           afterPattern.substr(std::min(textEnd + 1, afterPattern.size())),
           static_cast<std::uint16_t>(data[0] & MeaningfulFlags),
           (data[1] & 1) != 0,
           static_cast<std::int8_t>(data[2])};
  if (in.pattern.size() > kMaxPattern || in.text.size() > kMaxText ||
      in.tmpl.size() > kMaxTemplate) {
    return -1;
  }
  auto compiled = regexp::FullCompile(in.pattern, in.flags, in.longest);
  if (!compiled || regexp::detail::RecordOf(*(*compiled)).prog.inst.size() > kMaxProgram) return 0;
  const regexp::Regexp& re = **compiled;
  EngineSearch engine(re, in.text);
  const Run r{in, re, std::ref(engine)};

  const std::vector<Positions> all = CheckFindAll(r, -1);
  const std::vector<Positions> limited = CheckFindAll(r, in.limit);
  CheckFindAllForms(r, in.limit, limited);
  const std::size_t kept = in.limit < 0 ? all.size() : static_cast<std::size_t>(in.limit);
  RequireSame(std::vector<Positions>(all.begin(), all.begin() + std::min(kept, all.size())),
              limited, in, "a limited find-all is the start of the unlimited one");
  CheckFind(r, all);
  CheckReplace(r, all);
  CheckSplit(r, -1, all);
  CheckSplit(r, in.limit, all);
  return 0;
}
