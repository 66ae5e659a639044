// The benchmarks' English text: the King James Bible (bench/data/kjv.txt,
// beside this file), or the file named by $VELMORA_BENCH_TEXT. Read once;
// empty when it cannot be read, which every benchmark reports as an error.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora::bench {

inline const std::string& Text() {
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

inline constexpr const char* TextMissing =
    "cannot read the text (bench/data/kjv.txt or $VELMORA_BENCH_TEXT)";

}  // namespace velmora::bench
