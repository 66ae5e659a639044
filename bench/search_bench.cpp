// Search throughput of Velmora against PCRE2 (JIT and interpreted),
// Boost.Regex and std::regex, in one run over three kinds of text: the King
// James text, a generated mixed Chinese/Cyrillic/Greek/ASCII text (and the
// English text with e-mail-like tokens), and generated worst cases (long runs
// of one letter). Two operations: counting every match (each search from the
// end of the previous one) and the match test over the whole text. Names are
// search_count/<case>/<engine> and search_match/<case>/<engine>, plus the
// glibc ceiling ceiling/memchr/glibc and ceiling/memmem/glibc.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/dictionary.h"
#include "bench/generated_text.h"
#include "bench/whole_text.h"

namespace {

namespace vb = velmora::bench;
using vb::Engine;
using vb::EngineKind;

// The literal that the English text never holds: the never-matching case and
// the memmem ceiling search for it; the memchr ceiling for NeverByte.
constexpr std::string_view NeverLiteral = "Zarathustra";
constexpr char NeverByte = '#';

// Length of the shorter run of the worst cases; the longer run is twice as
// long, so that the two times show whether the work grows linearly.
std::size_t RunLength() {
  return vb::SmokeRun() ? 256 : 512 * 1024;
}

// The texts, each made once.
const std::string& English() {
  return vb::Text();
}
// The dictionary's text: the English lines that fit in 256 KiB. The
// backtracking peers try every word at every position and manage well under
// 1 MB/s there, so the whole text would take them most of a minute a pass.
const std::string& EnglishHead() {
  static const std::string text = [] {
    const std::string& all = vb::Text();
    constexpr std::size_t Size = 256 * 1024;
    if (all.size() <= Size) return all;
    return all.substr(0, all.rfind('\n', Size - 1) + 1);
  }();
  return text;
}
const std::string& Mixed() {
  static const std::string text = vb::MixedText(vb::SmokeRun() ? vb::SmokeTextSize : 4 << 20);
  return text;
}
const std::string& Emails() {
  static const std::string text = vb::EmailText(vb::Text());
  return text;
}
// The runs of the worst cases: a letter, then a tail. The tails hold the
// pattern's last letter: a text without it would let the backtracking peers
// give up at once (PCRE2 checks that the text holds a character every match
// needs), leaving the worst case untried.
struct RunOf {
  char letter;
  std::string_view tail;
};
constexpr RunOf RunOfA{'a', "-b"};
constexpr RunOf RunOfX{'x', "-y"};

const std::string& RunA() {
  static const std::string text = vb::Run(RunOfA.letter, RunLength(), RunOfA.tail);
  return text;
}
const std::string& RunA2() {
  static const std::string text = vb::Run(RunOfA.letter, 2 * RunLength(), RunOfA.tail);
  return text;
}
const std::string& RunX() {
  static const std::string text = vb::Run(RunOfX.letter, RunLength(), RunOfX.tail);
  return text;
}
const std::string& RunX2() {
  static const std::string text = vb::Run(RunOfX.letter, 2 * RunLength(), RunOfX.tail);
  return text;
}

// std::regex (libstdc++) backtracks and recurses once per character: on a
// long run it would take exponential time or overflow the stack and end the
// process. It is timed on three short runs instead, for the report.
std::string StdBlowUp(const std::string& pattern, const RunOf& run) {
  static std::map<std::string, std::string> probes;
  if (auto found = probes.find(pattern); found != probes.end()) return found->second;
  std::string message =
      "skipped: std::regex backtracks exponentially here and recurses once per character, so a "
      "long run would take hours or overflow the stack; one search over a run of ";
  const std::regex re(pattern);
  for (const std::size_t length : {8, 10, 12}) {
    const std::string text = vb::Run(run.letter, length, run.tail);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(std::regex_search(text, re));
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    char figure[64];
    std::snprintf(figure, sizeof figure, "%zu takes %.3g ms%s", length, took.count(),
                  length == 12 ? "" : ", ");
    message += figure;
  }
  return probes.emplace(pattern, message).first->second;
}

struct Case {
  std::string name;     // <text>_<what>: bench/report.py reads the text from the prefix
  std::string pattern;  // Perl syntax, read alike by every engine that runs it
  std::string shown;    // what the report shows for the pattern
  const std::string& (*text)();
  bool captures = false;  // whether the groups' positions are asked for and compared
  std::map<EngineKind, std::string> skip;  // why an engine does not run the case
  // The same pattern in PCRE2's syntax, where that differs: PCRE2 (10.40 and
  // later) reads \p{Han} by the Script_Extensions property, which also takes
  // shared punctuation such as U+3002 (。); \p{sc:Han} is the Script
  // property, which Velmora's \p{Han} means.
  std::string pcre2Pattern = {};
  const RunOf* run = nullptr;  // for a worst case, what its text is a run of
};

Case Make(std::string name, std::string pattern, const std::string& (*text)(),
          bool captures = false, std::map<EngineKind, std::string> skip = {}) {
  std::string shown = "`" + pattern + "`";
  return {std::move(name), std::move(pattern), std::move(shown), text, captures, std::move(skip)};
}

// A case with a Unicode script class \p{<script>}<suffix> over the mixed text.
Case ScriptCase(std::string name, const std::string& script, const std::string& suffix) {
  Case c = Make(std::move(name), "\\p{" + script + "}" + suffix, Mixed, false,
                {{EngineKind::Boost,
                  "skipped: Boost.Regex over char (UTF-8 bytes) has no Unicode script classes"},
                 {EngineKind::Std, "skipped: ECMAScript has no \\p{...} classes"}});
  c.pcre2Pattern = "\\p{sc:" + script + "}" + suffix;
  return c;
}

// A worst case: `pattern` over a run, `text`, made as `run` says.
Case Pathological(std::string name, std::string pattern, const std::string& (*text)(),
                  const RunOf& run) {
  Case c = Make(std::move(name), std::move(pattern), text);
  c.run = &run;
  return c;
}

std::vector<Case> Cases() {
  const std::vector<std::string>& words = vb::DictionaryWords();
  Case dictionary = Make("en_dictionary", vb::DictionaryPattern(), EnglishHead);
  dictionary.shown = std::to_string(words.size()) + " words of the text `" + words[0] + "|" +
                     words[1] + "|" + words[2] + "|...`, " +
                     std::to_string(dictionary.pattern.size()) + " bytes";
  return {
      Make("en_literal", "Jerusalem", English),
      Make("en_literal_fold", "(?i)jerusalem", English),
      Make("en_names", "Abraham|Isaac|Jacob|Moses|David", English),
      dictionary,
      Make("en_suffix", "[a-zA-Z]+ing", English),
      Make("en_word_pair", R"(\w+\s+\w+)", English),
      Make("en_no_match", std::string(NeverLiteral), English),
      ScriptCase("mixed_han", "Han", "+"),
      ScriptCase("mixed_cyrillic", "Cyrillic", "+"),
      ScriptCase("mixed_greek", "Greek", ""),
      Make("email_captures", R"((\w+)@(\w+)\.com)", Emails, true),
      Pathological("patho_nested_star_n", "(a*)*b", RunA, RunOfA),
      Pathological("patho_nested_star_2n", "(a*)*b", RunA2, RunOfA),
      Pathological("patho_double_plus_n", "(x+x+)+y", RunX, RunOfX),
      Pathological("patho_double_plus_2n", "(x+x+)+y", RunX2, RunOfX),
  };
}

// Why an engine does not run a case, or empty when it does.
std::string SkipReason(const Case& c, EngineKind kind) {
  if (const auto found = c.skip.find(kind); found != c.skip.end()) return found->second;
  if (kind == EngineKind::Std && c.run != nullptr) return StdBlowUp(c.pattern, *c.run);
  return "";
}

regexp::Bytes AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Start and end offsets of groups, one pair per group, -1 for a group that
// took no part; in a list of matches, their groups one match after another.
using Offsets = std::vector<std::ptrdiff_t>;

// Every match of a text: how many, and their groups (group 0 only unless
// the case asks for captures).
struct Matches {
  std::size_t count = 0;
  Offsets groups;
  bool operator==(const Matches&) const = default;
};

// The match test's answer: whether the text matches, and for a case with
// captures the groups of the leftmost match.
struct Found {
  bool matched = false;
  Offsets groups;
  bool operator==(const Found&) const = default;
};

template <class T>
using Result = std::expected<T, std::string>;

std::string ShowGroups(const Offsets& groups, std::size_t from, std::size_t size) {
  std::string out;
  for (std::size_t i = from; i + 1 < from + size && i + 1 < groups.size(); i += 2) {
    out += (out.empty() ? "[" : " [") + std::to_string(groups[i]) + ", " +
           std::to_string(groups[i + 1]) + ")";
  }
  return out.empty() ? "none" : out;
}

vb::OutputTraits<Matches> CountTraits() {
  return {
      [](const Matches& m) {
        return std::to_string(m.count) + (m.count == 1 ? " match" : " matches");
      },
      [](const Matches& peer, const Matches& ours) {
        if (peer.count != ours.count) {
          return std::to_string(peer.count) + " matches, Velmora " + std::to_string(ours.count);
        }
        const std::size_t stride = peer.count == 0 ? 2 : peer.groups.size() / peer.count;
        for (std::size_t m = 0; m < peer.count; ++m) {
          const std::size_t at = m * stride;
          if (!std::equal(peer.groups.begin() + static_cast<std::ptrdiff_t>(at),
                          peer.groups.begin() + static_cast<std::ptrdiff_t>(at + stride),
                          ours.groups.begin() + static_cast<std::ptrdiff_t>(at))) {
            return "match " + std::to_string(m) + " is " + ShowGroups(peer.groups, at, stride) +
                   ", Velmora's " + ShowGroups(ours.groups, at, stride);
          }
        }
        return std::string("groups differ in number");
      },
  };
}

vb::OutputTraits<Found> MatchTraits() {
  const auto describe = [](const Found& f) {
    if (!f.matched) return std::string("no match");
    return f.groups.empty() ? std::string("matches")
                            : "matches, groups " + ShowGroups(f.groups, 0, f.groups.size());
  };
  return {describe, [describe](const Found& peer, const Found& ours) {
            return describe(peer) + ", Velmora " + describe(ours);
          }};
}

// Appends a group's offsets, or -1 twice for a group that took no part.
void AppendGroup(Offsets& out, bool took, std::size_t start, std::size_t end) {
  out.push_back(took ? static_cast<std::ptrdiff_t>(start) : -1);
  out.push_back(took ? static_cast<std::ptrdiff_t>(end) : -1);
}

// Boost's and std's match results, which read alike.
template <class MatchResults>
void AppendResults(Offsets& out, const MatchResults& m, bool captures) {
  const std::size_t groups = captures ? m.size() : 1;
  for (std::size_t k = 0; k < groups; ++k) {
    const auto start = static_cast<std::size_t>(m.position(k));
    AppendGroup(out, m[k].matched, start, start + static_cast<std::size_t>(m.length(k)));
  }
}

// Runs a Boost or std step, turning the exception with which either gives up
// (Boost on a search too complex, std on one too deep) into an error.
template <class T, class Step>
Result<T> Guarded(const char* engine, Step step) {
  try {
    return step();
  } catch (const std::exception& e) {
    return std::unexpected(std::string(engine) + ": " + e.what());
  }
}

// Counting every match: Velmora's FindAllIndex (FindAllSubmatchIndex for a
// case with captures), PCRE2's pcre2_match from the end of each match, and
// Boost's and std's iterators. Every engine keeps the offsets it finds.
struct CountOps {
  bool captures;

  Engine<Matches> Velmora(std::shared_ptr<regexp::Regexp> re) const {
    const auto find = [re, captures = captures](std::string_view text) {
      return captures ? re->FindAllSubmatchIndex(AsBytes(text), -1)
                      : re->FindAllIndex(AsBytes(text), -1);
    };
    return {[find, captures = captures](std::string_view text) -> Result<Matches> {
              Matches m;
              if (const auto all = find(text)) {
                for (const regexp::Positions& p : *all) {
                  ++m.count;
                  for (std::size_t i = 0; i < (captures ? p.size() : 2); ++i) {
                    m.groups.push_back(p[i]);
                  }
                }
              }
              return m;
            },
            [find](std::string_view text) {
              auto all = find(text);
              benchmark::DoNotOptimize(all);
            }};
  }

  // The untimed pass lets PCRE2 check that the text is valid UTF-8; the
  // timed one tells it the text is (PCRE2_NO_UTF_CHECK), as Velmora reads
  // any bytes without checking them first.
  Engine<Matches> Pcre2(std::shared_ptr<vb::Pcre2Pattern> re) const {
    const auto collect = [re, captures = captures](std::string_view text,
                                                   std::uint32_t options) -> Result<Matches> {
      Matches m;
      const std::size_t groups = captures ? re->GroupCount() : 1;
      auto walked = re->ForEachMatchGroups(
          text,
          [&] {
            ++m.count;
            const auto g = re->Groups();
            for (std::size_t k = 0; k < groups; ++k) {
              AppendGroup(m.groups, g[2 * k] != PCRE2_UNSET, g[2 * k], g[2 * k + 1]);
            }
          },
          options);
      if (!walked) return std::unexpected(walked.error());
      return m;
    };
    return {[collect](std::string_view text) { return collect(text, 0); },
            [collect](std::string_view text) {
              auto m = collect(text, PCRE2_NO_UTF_CHECK);
              benchmark::DoNotOptimize(m);
            }};
  }

#ifdef VELMORA_BENCH_HAS_BOOST
  Engine<Matches> Boost(std::shared_ptr<boost::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Matches>("Boost.Regex", [&] {
                return Collect<boost::cregex_iterator>(text, *re, captures);
              });
            },
            {}};
  }
#endif

  Engine<Matches> Std(std::shared_ptr<std::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Matches>(
                  "std::regex", [&] { return Collect<std::cregex_iterator>(text, *re, captures); });
            },
            {}};
  }

  template <class Iterator, class Regex>
  static Matches Collect(std::string_view text, const Regex& re, bool captures) {
    Matches m;
    for (Iterator it(text.data(), text.data() + text.size(), re), end; it != end; ++it) {
      ++m.count;
      AppendResults(m.groups, *it, captures);
    }
    return m;
  }
};

// The match test over the whole text: Velmora's MatchString (for a case with
// captures FindStringSubmatchIndex), one pcre2_match, regex_search of Boost
// and std (with match results only for a case with captures).
struct MatchOps {
  bool captures;

  Engine<Found> Velmora(std::shared_ptr<regexp::Regexp> re) const {
    if (!captures) {
      return {[re](std::string_view text) -> Result<Found> {
                return Found{re->MatchString(text), {}};
              },
              {}};
    }
    return {[re](std::string_view text) -> Result<Found> {
              const auto found = re->FindStringSubmatchIndex(text);
              if (!found) return Found{};
              return Found{true, Offsets(found->begin(), found->end())};
            },
            [re](std::string_view text) {
              auto found = re->FindStringSubmatchIndex(text);
              benchmark::DoNotOptimize(found);
            }};
  }

  // As for counting, only the untimed pass checks the text's UTF-8.
  Engine<Found> Pcre2(std::shared_ptr<vb::Pcre2Pattern> re) const {
    const auto search = [re, captures = captures](std::string_view text,
                                                  std::uint32_t options) -> Result<Found> {
      const auto found = re->Search(text, 0, options);
      if (!found) return std::unexpected(found.error());
      Found f{*found, {}};
      if (*found && captures) {
        const auto g = re->Groups();
        for (std::size_t k = 0; k < re->GroupCount(); ++k) {
          AppendGroup(f.groups, g[2 * k] != PCRE2_UNSET, g[2 * k], g[2 * k + 1]);
        }
      }
      return f;
    };
    return {[search](std::string_view text) { return search(text, 0); },
            [search](std::string_view text) {
              auto f = search(text, PCRE2_NO_UTF_CHECK);
              benchmark::DoNotOptimize(f);
            }};
  }

#ifdef VELMORA_BENCH_HAS_BOOST
  Engine<Found> Boost(std::shared_ptr<boost::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Found>("Boost.Regex", [&] {
                return Search<boost::cmatch>(text, *re, captures, [](auto&&... args) {
                  return boost::regex_search(args...);
                });
              });
            },
            {}};
  }
#endif

  Engine<Found> Std(std::shared_ptr<std::regex> re) const {
    return {[re, captures = captures](std::string_view text) {
              return Guarded<Found>("std::regex", [&] {
                return Search<std::cmatch>(
                    text, *re, captures, [](auto&&... args) { return std::regex_search(args...); });
              });
            },
            {}};
  }

  template <class MatchResults, class Regex, class RegexSearch>
  static Found Search(std::string_view text, const Regex& re, bool captures,
                      RegexSearch regexSearch) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (!captures) return Found{regexSearch(begin, end, re), {}};
    MatchResults m;
    Found f{regexSearch(begin, end, m, re), {}};
    if (f.matched) AppendResults(f.groups, m, true);
    return f;
  }
};

// The bytes a match test must read at least: up to the end of the leftmost
// match, or the whole text when there is none. Found once per case.
std::size_t ScannedBytes(const Case& c) {
  static std::map<std::string, std::size_t> scanned;
  if (auto found = scanned.find(c.name); found != scanned.end()) return found->second;
  const std::string& text = c.text();
  std::size_t bytes = text.size();
  if (auto re = regexp::FullCompile(c.pattern, regexp::Perl, false)) {
    if (const auto leftmost = (*re)->FindStringIndex(text)) {
      bytes = static_cast<std::size_t>((*leftmost)[1]);
    }
  }
  return scanned.emplace(c.name, bytes).first->second;
}

template <class Output, class Ops>
Engine<Output> MakePart(const Case& c, EngineKind kind, const Ops& ops) {
  if (std::string why = SkipReason(c, kind); !why.empty()) return vb::CannotRun<Output>(why);
  const bool pcre2 = kind == EngineKind::Pcre2 || kind == EngineKind::Pcre2Jit;
  return vb::MakeEngine<Output>(kind, pcre2 && !c.pcre2Pattern.empty() ? c.pcre2Pattern : c.pattern,
                                ops);
}

// The physical ceiling: glibc's memchr for a byte, and memmem for the
// literal, that the English text never holds, so that each reads all of it.
void Ceiling(benchmark::State& state, bool literal) {
  const std::string& text = English();
  if (text.empty()) {
    state.SkipWithError(vb::TextMissing);
    return;
  }
  const auto search = [&text, literal] {
    return literal ? ::memmem(text.data(), text.size(), NeverLiteral.data(), NeverLiteral.size())
                   : std::memchr(text.data(), NeverByte, text.size());
  };
  if (search() != nullptr) {
    state.SkipWithError("the text holds what the ceiling searches for");
    return;
  }
  for (auto _ : state) {
    const void* found = search();
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.SetLabel(literal ? "memmem `" + std::string(NeverLiteral) + "` — no match"
                         : "memchr `" + std::string(1, NeverByte) + "` — no match");
}

// Registered before main() runs: every case counted, then every case
// tested, the engines of a case side by side; then the ceiling.
[[maybe_unused]] const bool registered = [] {
  const std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    vb::RegisterCase<Matches>(
        "search_count", c.name, c.shown, [c] { return std::string_view(c.text()); },
        [c](EngineKind kind) { return MakePart<Matches>(c, kind, CountOps{c.captures}); },
        CountTraits());
  }
  for (const Case& c : cases) {
    vb::RegisterCase<Found>(
        "search_match", c.name, c.shown, [c] { return std::string_view(c.text()); },
        [c](EngineKind kind) { return MakePart<Found>(c, kind, MatchOps{c.captures}); },
        MatchTraits(), [c] { return ScannedBytes(c); });
  }
  benchmark::RegisterBenchmark("ceiling/memchr/glibc",
                               [](benchmark::State& s) { Ceiling(s, false); });
  benchmark::RegisterBenchmark("ceiling/memmem/glibc",
                               [](benchmark::State& s) { Ceiling(s, true); });
  return true;
}();

}  // namespace
