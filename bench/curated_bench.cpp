// The curated cross-engine section: searches in the categories a fair
// comparison of regex engines covers (literals, literal alternations, case
// folding, large date patterns, Unicode classes, words, bounded repeats,
// captures, dictionaries, a lexer's alternation of token patterns, quadratic
// and pathological cases) over English, Russian and Chinese text of about
// 1 MiB each. Every engine counts every match; its offsets are compared with
// Velmora's before timing. Names are curated/<text>_<case>/<engine>.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/dictionary.h"
#include "bench/generated_prose.h"
#include "bench/generated_text.h"
#include "bench/search_ops.h"

namespace {

namespace vb = velmora::bench;
using vb::EngineKind;

// The size of each prose text; a smoke run cuts it to a few KB.
std::size_t ProseSize() {
  return vb::SmokeRun() ? vb::SmokeTextSize : 1 << 20;
}

// The English lines that fit in ProseSize().
const std::string& English() {
  static const std::string text = [] {
    const std::string& all = vb::Text();
    if (all.size() <= ProseSize()) return all;
    return all.substr(0, all.rfind('\n', ProseSize() - 1) + 1);
  }();
  return text;
}
const std::string& Dated() {
  static const std::string text = vb::DatedText(English());
  return text;
}
const std::string& Russian() {
  static const std::string text = vb::RussianText(ProseSize());
  return text;
}
const std::string& Chinese() {
  static const std::string text = vb::ChineseText(ProseSize());
  return text;
}
// The quadratic case's text: every search reads to its end, so its length
// is kept small (4 KiB: eight million steps a pass).
const std::string& RunOfCapitals() {
  static const std::string text = vb::Run('A', vb::SmokeRun() ? 256 : 4096, "");
  return text;
}
// The pathological cases' runs: a letter and a tail that holds the pattern's
// last letter, so that a backtracking engine has to try the run.
const std::string& RunOfA() {
  static const std::string text = vb::Run('a', vb::SmokeRun() ? 256 : 64 * 1024, "-b");
  return text;
}
const std::string& RunOfX() {
  static const std::string text = vb::Run('x', vb::SmokeRun() ? 256 : 64 * 1024, "-y");
  return text;
}

struct Case {
  std::string name;     // <text>_<what>: bench/report.py reads the text from the prefix
  std::string pattern;  // Perl syntax
  std::string shown;    // what the report shows for the pattern
  const std::string& (*text)();
  bool captures = false;
  std::map<EngineKind, std::string> skip;  // why an engine does not run the case
};

Case Make(std::string name, std::string pattern, const std::string& (*text)()) {
  std::string shown = "`" + pattern + "`";
  return {std::move(name), std::move(pattern), std::move(shown), text, false, {}};
}

Case WithCaptures(Case c) {
  c.captures = true;
  return c;
}

// Boost.Regex and std::regex over char read UTF-8 as bytes: they cannot run
// a Unicode class or fold non-ASCII letters.
Case Unicode(Case c) {
  c.skip[EngineKind::Boost] =
      "skipped: Boost.Regex over char reads UTF-8 bytes: no Unicode classes, no case folding "
      "beyond ASCII";
  c.skip[EngineKind::Std] =
      "skipped: std::regex over char reads UTF-8 bytes: no \\p{...} classes, no case folding "
      "beyond ASCII";
  return c;
}

// libstdc++'s std::regex backtracks exponentially on these runs and recurses
// once per character: it would run for hours or overflow the stack.
Case Pathological(Case c) {
  c.skip[EngineKind::Std] =
      "skipped: std::regex backtracks exponentially here and recurses once per character, so "
      "the run would take hours or overflow the stack";
  return c;
}

// A dictionary case: `words` joined into one alternation, shown by its first
// words and size.
Case Dictionary(std::string name, const std::vector<std::string>& words,
                const std::string& (*text)(), const std::string& prefix = "") {
  Case c = Make(std::move(name), prefix + vb::JoinAlternation(words), text);
  c.shown = std::to_string(words.size()) + " words `" + prefix + words[0] + "|" + words[1] + "|" +
            words[2] + "|...`, " + std::to_string(c.pattern.size()) + " bytes";
  return c;
}

// The vocabulary entries of at least `minBytes` bytes without a space.
std::vector<std::string> VocabularyWords(std::span<const std::string_view> vocabulary,
                                         std::size_t minBytes) {
  std::vector<std::string> words;
  for (const std::string_view word : vocabulary) {
    if (word.size() >= minBytes && word.find(' ') == std::string_view::npos) {
      words.emplace_back(word);
    }
  }
  return words;
}

// A date in any of the five ways DatedText writes one, as one alternation.
std::string DatePattern() {
  const std::string months =
      "January|February|March|April|May|June|July|August|September|October|November|December";
  const std::string shortMonths = "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec";
  const std::string day = "(?:0?[1-9]|[12][0-9]|3[01])";
  const std::string month = "(?:0?[1-9]|1[0-2])";
  const std::string year = "(?:19|20)[0-9]{2}";
  return "\\b(?:" + year + "-" + month + "-" + day + "|" + month + "/" + day + "/" + year +
         "|(?:" + months + ") " + day + ", " + year + "|(?:" + shortMonths + ")\\. " + day +
         "(?:st|nd|rd|th), " + year + "|" + day + " (?:" + months + ") " + year + ")\\b";
}

std::vector<Case> Cases() {
  const std::vector<std::string> dictionary = vb::DrawWords(vb::FullText(), 100);
  const std::string places = "Egypt|Israel|Babylon|Jordan|Moab|Canaan|Pharaoh|Zion";
  Case dates = Make("date_any", DatePattern(), Dated);
  dates.shown = "a date in five forms, `\\b(?:(?:19|20)[0-9]{2}-...|...)\\b`, " +
                std::to_string(dates.pattern.size()) + " bytes";
  return {
      // Literals and literal alternations.
      Make("en_literal", "Egypt", English),
      Make("ru_literal", "князь Андрей", Russian),
      Make("zh_literal", "图书馆", Chinese),
      Make("en_alternation", places, English),
      Make("ru_alternation", "Москва|Петербург|Наташа|Пьер|Кутузов", Russian),
      Make("zh_alternation", "北京|上海|天津|南京|图书馆", Chinese),
      // Case-insensitive.
      Make("en_literal_fold", "(?i)egypt", English),
      Make("en_alternation_fold", "(?i)egypt|israel|babylon|jordan|moab|canaan|pharaoh|zion",
           English),
      Unicode(Make("ru_literal_fold", "(?i)князь андрей", Russian)),
      Unicode(Make("ru_alternation_fold", "(?i)москва|петербург|наташа|пьер|кутузов", Russian)),
      // Large date patterns.
      dates,
      WithCaptures(Make("date_iso_captures", R"(([0-9]{4})-([0-9]{2})-([0-9]{2}))", Dated)),
      // Unicode classes.
      Unicode(Make("en_letters", R"(\p{L}+)", English)),
      Unicode(Make("ru_cyrillic", R"(\p{Cyrillic}+)", Russian)),
      Unicode(Make("ru_capitalised", R"(\p{Lu}\p{Ll}+)", Russian)),
      Unicode(Make("zh_han", R"(\p{Han}+)", Chinese)),
      Unicode(Make("zh_punctuation", R"(\p{P})", Chinese)),
      // Words.
      Make("en_words", R"(\w+)", English),
      Make("en_capitalised", R"(\b[A-Z][a-z]+\b)", English),
      Make("en_suffix", R"(\w+eth\b)", English),
      Unicode(Make("ru_words", "[а-яё]+", Russian)),
      // Bounded repeats.
      Make("en_bounded", "[A-Za-z]{8,13}", English),
      Make("en_line_window", R"([^\n]{100})", English),
      Unicode(Make("ru_bounded", R"(\p{Cyrillic}{8,12})", Russian)),
      Unicode(Make("zh_bounded", R"(\p{Han}{3,6})", Chinese)),
      // Captures.
      WithCaptures(Make("en_verse_captures", R"(([0-9]+):([0-9]+))", English)),
      WithCaptures(Make("en_of_captures", R"((\w+) of (\w+))", English)),
      WithCaptures(Unicode(Make("ru_captures", R"((\p{Lu}\p{Ll}+) (\p{Ll}+))", Russian))),
      // Dictionaries.
      Dictionary("en_dictionary", dictionary, English),
      Dictionary("en_dictionary_fold", dictionary, English, "(?i)"),
      Dictionary("ru_dictionary", VocabularyWords(vb::RussianWords, 8), Russian),
      Dictionary("zh_dictionary", VocabularyWords(vb::ChineseWords, 6), Chinese),
      // A lexer's alternation of token patterns.
      Make("en_lexer",
           R"([A-Za-z_][A-Za-z0-9_]*|[0-9]+(?:\.[0-9]+)?|"[^"\n]*"|[-+*/=<>!]=?|[(){}\[\];:,.?])",
           English),
      // Quadratic: every search reads the rest of the text before the
      // second alternative matches one letter.
      Make("quad_longest_or_one", ".*[^A-Z]|[A-Z]", RunOfCapitals),
      // Pathological: exponential for a backtracker, a blow-up of states
      // for a DFA that builds them all.
      Pathological(Make("patho_nested_star", "(a*)*b", RunOfA)),
      Pathological(Make("patho_double_plus", "(x+x+)+y", RunOfX)),
      Make("en_dfa_blowup", "[a-q][^u-z]{13}x", English),
  };
}

// PCRE2 reads \p{Han} by Script_Extensions, which also takes shared
// punctuation; \p{sc:Han} is the Script property that Velmora's \p{Han} means.
std::string Pcre2Spelling(std::string pattern) {
  for (const std::string script : {"Han", "Cyrillic", "Greek", "Latin"}) {
    const std::string from = "\\p{" + script + "}";
    const std::string to = "\\p{sc:" + script + "}";
    for (std::size_t at = pattern.find(from); at != std::string::npos;
         at = pattern.find(from, at + to.size())) {
      pattern.replace(at, from.size(), to);
    }
  }
  return pattern;
}

vb::Engine<vb::Matches> MakePart(const Case& c, EngineKind kind) {
  if (const auto found = c.skip.find(kind); found != c.skip.end()) {
    return vb::CannotRun<vb::Matches>(found->second);
  }
  const bool pcre2 = kind == EngineKind::Pcre2 || kind == EngineKind::Pcre2Jit;
  return vb::MakeEngine<vb::Matches>(kind, pcre2 ? Pcre2Spelling(c.pattern) : c.pattern,
                                     vb::CountOps{c.captures});
}

// Velmora once more, counting through the lazy range re->Matches(text) and
// keeping each match's offsets in one flat list, as the PCRE2 loop does,
// where FindAllIndex makes a list of two offsets for every match. The gap
// between the two figures is what the result's shape costs.
void RegisterThroughMatches(const Case& c) {
  const std::string key = "curated/" + c.name;
  const std::string id = key + "/velmora_matches";
  benchmark::RegisterBenchmark(id.c_str(), [c, key, id](benchmark::State& state) {
    const std::string_view text = c.text();
    const auto& ours = vb::Reference<vb::Matches>(
        key, [&] { return MakePart(c, EngineKind::Velmora).output(text); });
    const vb::Engine<vb::Matches> part =
        vb::MakeEngine<vb::Matches>(EngineKind::Velmora, c.pattern, vb::CountOps{c.captures, true});
    vb::RunWholeText<vb::Matches>(state, id, text, c.shown, part, vb::CountTraits(), ours, false);
  });
}

[[maybe_unused]] const bool registered = [] {
  for (const Case& c : Cases()) {
    vb::RegisterCase<vb::Matches>(
        "curated", c.name, c.shown, [c] { return std::string_view(c.text()); },
        [c](EngineKind kind) { return MakePart(c, kind); }, vb::CountTraits());
    RegisterThroughMatches(c);
  }
  return true;
}();

}  // namespace
