// The 500-word dictionary of the search and compile benchmarks: distinct
// words of the English text, drawn by a fixed 64-bit LCG so that every run
// and every machine uses the same list, joined into one alternation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/text.h"

namespace velmora::bench {

inline constexpr std::size_t DictionarySize = 500;

// `count` distinct words (runs of ASCII letters, four or more long) of
// `text`, each picked at random from its words in order of first appearance;
// fewer when the text has fewer.
inline std::vector<std::string> DrawWords(std::string_view text, std::size_t count) {
  std::vector<std::string> distinct;
  std::set<std::string, std::less<>> seen;
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (std::size_t i = 0; i < text.size();) {
    if (!isLetter(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && isLetter(text[end])) ++end;
    const std::string_view word = text.substr(i, end - i);
    if (word.size() >= 4 && seen.insert(std::string(word)).second) distinct.emplace_back(word);
    i = end;
  }
  std::uint64_t state = 0x5eed;
  std::vector<std::string> words;
  std::set<std::size_t> taken;
  while (words.size() < count && taken.size() < distinct.size()) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const std::size_t pick = static_cast<std::size_t>((state >> 33) % distinct.size());
    if (taken.insert(pick).second) words.push_back(distinct[pick]);
  }
  return words;
}

inline std::string JoinAlternation(const std::vector<std::string>& words) {
  std::string pattern;
  for (const std::string& word : words) {
    if (!pattern.empty()) pattern += '|';
    pattern += word;
  }
  return pattern;
}

// The dictionary pattern, drawn from the whole English text (a smoke run
// searches less of the text but uses the same pattern).
inline const std::vector<std::string>& DictionaryWords() {
  static const std::vector<std::string> words = DrawWords(FullText(), DictionarySize);
  return words;
}

inline const std::string& DictionaryPattern() {
  static const std::string pattern = JoinAlternation(DictionaryWords());
  return pattern;
}

}  // namespace velmora::bench
