// Search throughput of Velmora against PCRE2 (JIT and interpreted),
// Boost.Regex and std::regex, in one run over several kinds of text: the King
// James text (whole, as one line, and a short haystack of a few hundred
// bytes), generated Russian and Chinese prose, a generated mixed
// Chinese/Cyrillic/Greek/ASCII text, the English text with e-mail-like tokens,
// and generated worst cases (long runs of one letter). Two operations:
// counting every match (each search from the end of the previous one) and the
// match test over the whole text. Names are search_count/<case>/<engine> and
// search_match/<case>/<engine>, plus the glibc ceiling ceiling/memchr/glibc
// and ceiling/memmem/glibc.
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
#include "bench/generated_prose.h"
#include "bench/generated_text.h"
#include "bench/search_ops.h"
#include "bench/whole_text.h"

namespace {

namespace vb = velmora::bench;
using vb::Engine;
using vb::EngineKind;
using vb::Found;
using vb::Matches;

// The literal that the English text never holds: the never-matching case and
// the memmem ceiling search for it; the memchr ceiling for NeverByte.
constexpr std::string_view NeverLiteral = "Zarathustra";
constexpr char NeverByte = '#';

// Length of the shorter run of the worst cases; the longer run is twice as
// long, so that the two times show whether the work grows linearly. Both lie
// beyond this machine's 1 MiB second-level cache: a search that reads a run
// at memory speed takes three times as long on 1 MiB as on 512 KiB, since
// the shorter run stays in that cache, and the ratio would measure the cache.
std::size_t RunLength() {
  return vb::SmokeRun() ? 256 : 2 * 1024 * 1024;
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
const std::string& Russian() {
  static const std::string text = vb::RussianText(vb::SmokeRun() ? vb::SmokeTextSize : 4 << 20);
  return text;
}
const std::string& Chinese() {
  static const std::string text = vb::ChineseText(vb::SmokeRun() ? vb::SmokeTextSize : 4 << 20);
  return text;
}
// The English lines that fit in 256 KiB, joined by spaces into one line: the
// text of the wide bounded repeats, which read across line ends only there.
// A quarter of a megabyte keeps the slowest engine's pass near a second; a
// smoke run takes 4 KiB, room for four matches of the widest repeat.
const std::string& OneLine() {
  static const std::string text = [] {
    std::string line = vb::SmokeRun() ? EnglishHead().substr(0, 4096) : EnglishHead();
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
  }();
  return text;
}
// A haystack of a few hundred bytes, the first English lines with an
// e-mail-like token at the end: one search over it costs mostly the call.
const std::string& Short() {
  static const std::string text = [] {
    const std::string& all = vb::Text();
    const std::size_t end = all.rfind('\n', std::min<std::size_t>(all.size(), 320) - 1);
    return all.substr(0, end == std::string::npos ? 0 : end) + " ruth@shiloh.com\n";
  }();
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
  // Counted by walking Velmora's lazy range re->Matches(text) rather than
  // FindAllIndex; the match test would repeat the case it is made from, so
  // such a case is counted only.
  bool range = false;
};

Case Make(std::string name, std::string pattern, const std::string& (*text)(),
          bool captures = false, std::map<EngineKind, std::string> skip = {}) {
  std::string shown = "`" + pattern + "`";
  return {std::move(name), std::move(pattern), std::move(shown), text, captures, std::move(skip)};
}

// Why Boost.Regex and std::regex do not run a case that folds non-ASCII
// letters or uses a Unicode class: both read the text as bytes.
const std::map<EngineKind, std::string>& ByteEnginesSkip() {
  static const std::map<EngineKind, std::string> skip = {
      {EngineKind::Boost,
       "skipped: Boost.Regex over char reads UTF-8 bytes: no Unicode classes, no case folding "
       "beyond ASCII"},
      {EngineKind::Std,
       "skipped: std::regex over char reads UTF-8 bytes: no \\p{...} classes, no case folding "
       "beyond ASCII"}};
  return skip;
}

// A case with a Unicode class or non-ASCII case folding, which only Velmora
// and PCRE2 run.
Case UnicodeCase(std::string name, std::string pattern, const std::string& (*text)()) {
  return Make(std::move(name), std::move(pattern), text, false, ByteEnginesSkip());
}

// A case with a Unicode script class \p{<script>}<suffix> over the mixed text.
Case ScriptCase(std::string name, const std::string& script, const std::string& suffix) {
  Case c = UnicodeCase(std::move(name), "\\p{" + script + "}" + suffix, Mixed);
  c.pcre2Pattern = "\\p{sc:" + script + "}" + suffix;
  return c;
}

// `c` counted through Velmora's lazy range of matches.
Case ThroughRange(Case c) {
  c.name += "_range";
  c.shown += " through `Matches`";
  c.range = true;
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
      // Literals whose first byte is common in their text, so that a scan
      // for that byte alone drowns in candidates.
      Make("en_common_literal", "thereof", English),
      Make("en_common_literal_fold", "(?i)thereof", English),
      Make("ru_literal", "князь Андрей", Russian),
      UnicodeCase("ru_literal_fold", "(?i)князь андрей", Russian),
      Make("ru_no_match", "Заратустра", Russian),
      UnicodeCase("ru_no_match_fold", "(?i)заратустра", Russian),
      Make("zh_literal", "图书馆", Chinese),
      Make("zh_literal_fold", "(?i)图书馆", Chinese),
      Make("zh_no_match", "麒麟", Chinese),
      UnicodeCase("en_letters", "\\p{L}+", English),
      Make("en_capitalised", R"(\s+[A-Z][a-z]+\s+)", English),
      Make("en_bounded", "[A-Za-z]{8,13}", English),
      Make("line_dot_1000", ".{1000}", OneLine),
      Make("short_email", R"(\w+@\w+\.com)", Short),
      Make("short_no_match", "[qQ]zz[0-9]", Short),
      ScriptCase("mixed_han", "Han", "+"),
      ScriptCase("mixed_cyrillic", "Cyrillic", "+"),
      ScriptCase("mixed_greek", "Greek", ""),
      UnicodeCase("mixed_letters", "\\p{L}+", Mixed),
      Make("email_captures", R"((\w+)@(\w+)\.com)", Emails, true),
      ThroughRange(Make("en_word_pair", R"(\w+\s+\w+)", English)),
      ThroughRange(Make("email_captures", R"((\w+)@(\w+)\.com)", Emails, true)),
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
        [c](EngineKind kind) {
          return MakePart<Matches>(c, kind, vb::CountOps{c.captures, c.range});
        },
        vb::CountTraits());
  }
  for (const Case& c : cases) {
    if (c.range) continue;
    vb::RegisterCase<Found>(
        "search_match", c.name, c.shown, [c] { return std::string_view(c.text()); },
        [c](EngineKind kind) { return MakePart<Found>(c, kind, vb::MatchOps{c.captures}); },
        vb::MatchTraits(), [c] { return ScannedBytes(c); });
  }
  benchmark::RegisterBenchmark("ceiling/memchr/glibc",
                               [](benchmark::State& s) { Ceiling(s, false); });
  benchmark::RegisterBenchmark("ceiling/memmem/glibc",
                               [](benchmark::State& s) { Ceiling(s, true); });
  return true;
}();

}  // namespace
