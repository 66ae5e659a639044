// Compile time of five patterns, from a short literal to 500-word
// alternations (made-up words, and the dictionary of the search benchmarks),
// for our FullCompile and for PCRE2 with and without JIT, all in one process.
// Names are compile/<case>/<engine>; bench/report.py pairs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/regexp.h"
#include "bench/agreement.h"
#include "bench/dictionary.h"
#include "bench/peers/pcre2_peer.h"

namespace {

// Distinct English-like words (syllables of onset, vowel and coda), drawn by
// a fixed 64-bit LCG so that every run and every machine compiles the same list.
std::vector<std::string> MadeUpWords(std::size_t count) {
  static constexpr std::string_view Onsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "l",  "m",
                                                "n",  "p",  "r",  "s",  "t",  "v",  "w",  "br",
                                                "cl", "st", "tr", "sh", "ch", "gr", "pl", "th"};
  static constexpr std::string_view Vowels[] = {"a", "e", "i", "o", "u", "ea", "ou", "ai"};
  static constexpr std::string_view Codas[] = {"", "", "n", "r", "s", "t", "ck", "ng", "ll", "nd"};
  std::uint64_t state = 0x5eed;
  const auto pick = [&state](std::size_t n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>((state >> 33) % n);
  };
  std::vector<std::string> words;
  std::set<std::string> seen;
  while (words.size() < count) {
    std::string word;
    const std::size_t syllables = 2 + pick(2);
    for (std::size_t i = 0; i < syllables; ++i) {
      word += Onsets[pick(std::size(Onsets))];
      word += Vowels[pick(std::size(Vowels))];
      word += Codas[pick(std::size(Codas))];
    }
    if (seen.insert(word).second) words.push_back(word);
  }
  return words;
}

struct Case {
  std::string name;
  std::string pattern;
  std::string label;  // what the report shows for the pattern
};

Case WordsCase(std::string name, std::size_t count) {
  const std::vector<std::string> words = MadeUpWords(count);
  std::string pattern = velmora::bench::JoinAlternation(words);
  std::string label = std::to_string(count) + " words `" + words[0] + "|" + words[1] + "|" +
                      words[2] + "|...`, " + std::to_string(pattern.size()) + " bytes";
  return {std::move(name), std::move(pattern), std::move(label)};
}

// The 500 words of the English text that the search benchmarks look for.
Case DictionaryCase() {
  const std::vector<std::string>& words = velmora::bench::DictionaryWords();
  const std::string& pattern = velmora::bench::DictionaryPattern();
  return {"dictionary_500", pattern,
          std::to_string(words.size()) + " words of the text `" + words[0] + "|" + words[1] + "|" +
              words[2] + "|...`, " + std::to_string(pattern.size()) + " bytes"};
}

std::vector<Case> Cases() {
  const std::string unicode = R"(\p{Greek}+\p{Han}*[\p{L}\d]+)";
  return {
      {"literal", "hello", "`hello`"},
      WordsCase("alternation_20", 20),
      {"unicode_classes", unicode, "`" + unicode + "`"},
      WordsCase("alternation_500", 500),
      DictionaryCase(),
  };
}

// Each timed loop first compiles once untimed, so that a pattern an engine
// refuses shows up as an error in the report rather than as a fast time.
void CompileOurs(benchmark::State& state, const Case& c) {
  if (auto once = regexp::FullCompile(c.pattern, regexp::Perl, false); !once) {
    velmora::bench::ReportFailure(state, "Velmora cannot run: " + once.error().Text());
    return;
  }
  for (auto _ : state) {
    auto compiled = regexp::FullCompile(c.pattern, regexp::Perl, false);
    benchmark::DoNotOptimize(compiled);
  }
  state.SetLabel(c.label);
}

void CompilePcre2(benchmark::State& state, const Case& c, bool jit) {
  if (jit && !velmora::bench::Pcre2JitAvailable()) {
    state.SkipWithError("PCRE2 has no JIT on this machine");
    return;
  }
  if (auto once = velmora::bench::Pcre2Pattern::Compile(c.pattern, jit); !once) {
    state.SkipWithError(once.error().c_str());
    return;
  }
  for (auto _ : state) {
    auto compiled = velmora::bench::Pcre2Pattern::Compile(c.pattern, jit);
    benchmark::DoNotOptimize(compiled);
  }
  state.SetLabel(c.label);
}

// Registered before benchmark_main's main() runs. The three engines of a case
// are registered side by side so that they run close together in time.
[[maybe_unused]] const bool registered = [] {
  for (const Case& c : Cases()) {
    const std::string prefix = "compile/" + c.name + "/";
    benchmark::RegisterBenchmark((prefix + "velmora").c_str(),
                                 [c](benchmark::State& s) { CompileOurs(s, c); });
    benchmark::RegisterBenchmark((prefix + "pcre2").c_str(),
                                 [c](benchmark::State& s) { CompilePcre2(s, c, false); });
    benchmark::RegisterBenchmark((prefix + "pcre2_jit").c_str(),
                                 [c](benchmark::State& s) { CompilePcre2(s, c, true); });
  }
  return true;
}();

}  // namespace
