// Matching throughput of Velmora against PCRE2 (JIT and interpreted),
// Boost.Regex and std::regex, all in one process on the same texts: the King
// James Bible (bench/data/kjv.txt) searched verse by verse, and a run of 'a'.
// Names are match/<case>[_captures]/<engine>; bench/report.py pairs them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if __has_include(<boost/regex.hpp>)
#include <boost/regex.hpp>
#define VELMORA_BENCH_HAS_BOOST 1
#endif

#include "Regexp/exec.h"
#include "Regexp/regexp.h"
#include "bench/agreement.h"
#include "bench/peers/pcre2_peer.h"
#include "bench/text.h"

namespace {

constexpr std::size_t RunOfALength = 100 * 1024;

using velmora::bench::Text;

// The haystack of a case: a list of separate texts, each searched on its own.
struct Haystack {
  std::vector<std::string_view> pieces;
  std::size_t bytes = 0;
  std::string unit;  // what one piece is called in the report
};

// The verses, one per line, without their line ends.
Haystack Verses() {
  Haystack h{{}, 0, "verses"};
  std::string_view rest = Text();
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    h.pieces.push_back(line);
    h.bytes += line.size();
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return h;
}

Haystack RunOfA() {
  static const std::string run(RunOfALength, 'a');
  return {{run}, run.size(), "texts"};
}

enum class Haystacks { Verses, RunOfA };

struct Case {
  std::string name;
  std::string pattern;  // Perl syntax, as Velmora, PCRE2 and Boost read it
  Haystacks haystack;
  std::string stdSkip;  // why std::regex does not run this case, if it does not
};

std::vector<Case> Cases() {
  return {
      {"literal", "Jerusalem", Haystacks::Verses, ""},
      {"literal_fold", "(?i)jerusalem", Haystacks::Verses, ""},
      {"alternation", "Abraham|Isaac|Jacob|Moses|David", Haystacks::Verses, ""},
      {"suffix", "[a-zA-Z]+ing", Haystacks::Verses, ""},
      {"word_pair", R"(\w+\s+\w+)", Haystacks::Verses, ""},
      {"no_match", "[qQ]zz[0-9]", Haystacks::Verses, ""},
      {"nested_star", "(a*)*b", Haystacks::RunOfA,
       "libstdc++'s std::regex backtracks exponentially on this pattern (on this machine about "
       "0.5 s for a run of 14 'a', 40 s for 18), so a 100 KB run would never finish"},
  };
}

Haystack HaystackFor(const Case& c) {
  return c.haystack == Haystacks::Verses ? Verses() : RunOfA();
}

// One engine's search over one piece: whether it matched, or why it could not tell.
struct Answer {
  bool matched = false;
  std::optional<std::string> error;
};
using Search = std::function<Answer(std::string_view)>;

// What a whole pass found, for the report: "N of M verses match".
std::string Outcome(const Haystack& h, std::size_t matched) {
  if (h.pieces.size() == 1) return matched != 0 ? "matches" : "no match";
  return std::to_string(matched) + " of " + std::to_string(h.pieces.size()) + " " + h.unit +
         " match";
}

// The number of pieces in which Velmora finds a match, counted once per case
// for every peer's comparison; absent when Velmora cannot compile the pattern.
std::optional<std::size_t> VelmoraCount(const Case& c) {
  static std::map<std::string, std::optional<std::size_t>> counts;
  auto found = counts.find(c.name);
  if (found != counts.end()) return found->second;
  std::optional<std::size_t> count;
  if (auto re = regexp::FullCompile(c.pattern, regexp::Perl, false)) {
    count = 0;
    for (std::string_view piece : HaystackFor(c).pieces)
      *count += (*re)->MatchString(piece) ? 1 : 0;
  }
  return counts.emplace(c.name, count).first->second;
}

// Runs `search` over every piece once untimed (an engine that cannot answer
// shows as an error rather than as a fast time; a peer whose count differs
// from Velmora's, as a disagreement), then in the timed loop.
void RunSearch(benchmark::State& state, const Case& c, const Haystack& h, const Search& search,
               bool peer = true) {
  if (Text().empty()) {
    velmora::bench::ReportFailure(state, velmora::bench::TextMissing);
    return;
  }
  std::size_t matched = 0;
  for (std::string_view piece : h.pieces) {
    const Answer a = search(piece);
    if (a.error) {
      state.SkipWithError(a.error->c_str());
      return;
    }
    matched += a.matched ? 1 : 0;
  }
  if (peer) {
    const std::optional<std::size_t> ours = VelmoraCount(c);
    if (!ours) {
      state.SkipWithError("no reference count, Velmora cannot compile the pattern");
      return;
    }
    if (matched != *ours) {
      velmora::bench::ReportDisagreement(state,
                                         Outcome(h, matched) + ", Velmora " + Outcome(h, *ours));
      return;
    }
  }
  for (auto _ : state) {
    std::size_t count = 0;
    for (std::string_view piece : h.pieces) count += search(piece).matched ? 1 : 0;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * h.bytes));
  state.counters["matched"] = static_cast<double>(matched);
  // The report takes the pattern from the text before " — " and this
  // engine's outcome from the text after it.
  state.SetLabel("`" + c.pattern + "` — " + Outcome(h, matched));
}

void Velmora(benchmark::State& state, const Case& c, bool captures) {
  auto compiled = regexp::FullCompile(c.pattern, regexp::Perl, false);
  if (!compiled) {
    velmora::bench::ReportFailure(state, "Velmora cannot run: " + compiled.error().Text());
    return;
  }
  const std::shared_ptr<regexp::Regexp> re = *compiled;
  const int numCap = 2 * (re->NumSubexp() + 1);
  Search search = [&re](std::string_view s) { return Answer{re->MatchString(s), std::nullopt}; };
  if (captures) {
    search = [&re, numCap](std::string_view s) {
      const auto found = regexp::detail::doExecute(*re, nullptr, std::nullopt, s, 0, numCap);
      benchmark::DoNotOptimize(found);
      return Answer{found.has_value(), std::nullopt};
    };
  }
  RunSearch(state, c, HaystackFor(c), search, false);
}

// PCRE2 through its documented API. Without captures the match data holds
// only group 0, the least PCRE2 can be asked for.
void Pcre2(benchmark::State& state, const Case& c, bool captures, bool jit) {
  if (jit && !velmora::bench::Pcre2JitAvailable()) {
    state.SkipWithError("PCRE2 has no JIT on this machine");
    return;
  }
  int code = 0;
  PCRE2_SIZE offset = 0;
  const std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> re(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.pattern.data()), c.pattern.size(),
                    velmora::bench::Pcre2LikeOurs, &code, &offset, nullptr),
      &pcre2_code_free);
  if (!re || (jit && pcre2_jit_compile(re.get(), PCRE2_JIT_COMPLETE) != 0)) {
    state.SkipWithError("PCRE2 cannot compile the pattern");
    return;
  }
  const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      captures ? pcre2_match_data_create_from_pattern(re.get(), nullptr)
               : pcre2_match_data_create(1, nullptr),
      &pcre2_match_data_free);
  const Search search = [&re, &data](std::string_view s) {
    const int rc = pcre2_match(re.get(), reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), 0, 0,
                               data.get(), nullptr);
    if (rc >= 0 || rc == PCRE2_ERROR_NOMATCH) return Answer{rc >= 0, std::nullopt};
    PCRE2_UCHAR message[256] = {};
    pcre2_get_error_message(rc, message, sizeof message);
    return Answer{false, "PCRE2: " + std::string(reinterpret_cast<const char*>(message))};
  };
  RunSearch(state, c, HaystackFor(c), search);
}

#ifdef VELMORA_BENCH_HAS_BOOST
// Boost.Regex, Perl syntax. It reports a search it gives up on by throwing.
void Boost(benchmark::State& state, const Case& c, bool captures) {
  const boost::regex re(c.pattern, boost::regex::perl);
  boost::cmatch groups;
  const Search search = [&re, &groups, captures](std::string_view s) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    try {
      const bool found = captures ? boost::regex_search(begin, end, groups, re)
                                  : boost::regex_search(begin, end, re);
      return Answer{found, std::nullopt};
    } catch (const std::exception& e) {
      return Answer{false, "Boost.Regex: " + std::string(e.what())};
    }
  };
  RunSearch(state, c, HaystackFor(c), search);
}
#endif

// std::regex, ECMAScript grammar, which has no (?i): a leading (?i) becomes
// the icase flag instead.
void StdRegex(benchmark::State& state, const Case& c, bool captures) {
  if (!c.stdSkip.empty()) {
    state.SkipWithError(("skipped: " + c.stdSkip).c_str());
    return;
  }
  std::string pattern = c.pattern;
  auto flags = std::regex::ECMAScript;
  if (pattern.starts_with("(?i)")) {
    pattern.erase(0, 4);
    flags |= std::regex::icase;
  }
  const std::regex re(pattern, flags);
  std::cmatch groups;
  const Search search = [&re, &groups, captures](std::string_view s) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    const bool found =
        captures ? std::regex_search(begin, end, groups, re) : std::regex_search(begin, end, re);
    return Answer{found, std::nullopt};
  };
  RunSearch(state, c, HaystackFor(c), search);
}

// Registered before benchmark_main's main() runs; the engines of a case side
// by side so that they run close together in time.
[[maybe_unused]] const bool registered = [] {
  for (const Case& c : Cases()) {
    for (const bool captures : {false, true}) {
      const std::string prefix = "match/" + c.name + (captures ? "_captures" : "") + "/";
      const auto add = [&prefix](const char* engine, auto run) {
        benchmark::RegisterBenchmark((prefix + engine).c_str(), run);
      };
      add("velmora", [c, captures](benchmark::State& s) { Velmora(s, c, captures); });
      add("pcre2_jit", [c, captures](benchmark::State& s) { Pcre2(s, c, captures, true); });
      add("pcre2", [c, captures](benchmark::State& s) { Pcre2(s, c, captures, false); });
#ifdef VELMORA_BENCH_HAS_BOOST
      add("boost", [c, captures](benchmark::State& s) { Boost(s, c, captures); });
#endif
      add("std", [c, captures](benchmark::State& s) { StdRegex(s, c, captures); });
    }
  }
  return true;
}();

}  // namespace
