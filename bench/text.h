// The benchmarks' English text: the King James Bible (bench/data/kjv.txt,
// beside this file), or the file named by $VELMORA_BENCH_TEXT. Read once;
// empty when it cannot be read, which every benchmark reports as an error.
// With $VELMORA_BENCH_SMOKE set, the benchmarks run on a few KB only.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace velmora::bench {

// Whether this is a smoke run (VELMORA_BENCH_SMOKE set and not "0"): every
// benchmark on a tiny input, to prove that it runs and that the peers agree
// with Velmora, not to measure anything.
inline bool SmokeRun() {
  static const bool smoke = [] {
    const char* env = std::getenv("VELMORA_BENCH_SMOKE");
    return env != nullptr && *env != '\0' && std::string_view(env) != "0";
  }();
  return smoke;
}

// The size a smoke run cuts its texts down to.
inline constexpr std::size_t SmokeTextSize = 16 * 1024;

// The whole text, whatever the run (word lists are drawn from all of it).
inline const std::string& FullText() {
  static const std::string text = [] {
    const char* env = std::getenv("VELMORA_BENCH_TEXT");
    const std::filesystem::path path =
        env != nullptr ? std::filesystem::path(env)
                       : std::filesystem::path(__FILE__).parent_path() / "data" / "kjv.txt";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }();
  return text;
}

// The text the benchmarks search: all of it, or in a smoke run its lines
// that fit in SmokeTextSize bytes.
inline const std::string& Text() {
  static const std::string text = [] {
    const std::string& full = FullText();
    if (!SmokeRun() || full.size() <= SmokeTextSize) return full;
    const std::size_t lineEnd = full.rfind('\n', SmokeTextSize - 1);
    return full.substr(0, lineEnd == std::string::npos ? SmokeTextSize : lineEnd + 1);
  }();
  return text;
}

inline constexpr const char* TextMissing =
    "cannot read the text (bench/data/kjv.txt or $VELMORA_BENCH_TEXT)";

}  // namespace velmora::bench
