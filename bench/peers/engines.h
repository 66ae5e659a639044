// The engines of the whole-text benchmarks and their compiled patterns, each
// behind a shared pointer so that the std::function of a benchmark can hold
// it. A pattern that an engine refuses gives that engine's error text.
#pragma once

#include <exception>
#include <expected>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

#if __has_include(<boost/regex.hpp>)
#include <boost/regex.hpp>
#define VELMORA_BENCH_HAS_BOOST 1
#endif

#include "Regexp/regexp.h"
#include "bench/peers/pcre2_peer.h"

namespace velmora::bench {

enum class EngineKind { Velmora, Pcre2Jit, Pcre2, Boost, Std };

// Every engine that this build can run, by the name benchmark names use.
struct EngineName {
  const char* name;
  EngineKind kind;
};
inline constexpr EngineName AllEngines[] = {
    {"velmora", EngineKind::Velmora}, {"pcre2_jit", EngineKind::Pcre2Jit},
    {"pcre2", EngineKind::Pcre2},
#ifdef VELMORA_BENCH_HAS_BOOST
    {"boost", EngineKind::Boost},
#endif
    {"std", EngineKind::Std},
};

template <class T>
using Compiled = std::expected<std::shared_ptr<T>, std::string>;

// Perl syntax flags, leftmost-first, as the program compiles its patterns.
inline Compiled<regexp::Regexp> CompileVelmora(const std::string& pattern) {
  auto re = regexp::FullCompile(pattern, regexp::Perl, false);
  if (!re) return std::unexpected(re.error().Text());
  return *re;
}

// Pcre2LikeOurs options; with `jit`, JIT-compiled for complete matches.
inline Compiled<Pcre2Pattern> CompilePcre2(const std::string& pattern, bool jit) {
  if (jit && !Pcre2JitAvailable()) return std::unexpected(std::string("PCRE2 has no JIT here"));
  auto re = Pcre2Pattern::Compile(pattern, jit);
  if (!re) return std::unexpected("PCRE2: " + re.error());
  return std::make_shared<Pcre2Pattern>(std::move(*re));
}

#ifdef VELMORA_BENCH_HAS_BOOST
// Boost.Regex's Perl syntax; it reports a pattern it refuses by throwing.
inline Compiled<boost::regex> CompileBoost(const std::string& pattern) {
  try {
    return std::make_shared<boost::regex>(pattern, boost::regex::perl);
  } catch (const std::exception& e) {
    return std::unexpected("Boost.Regex: " + std::string(e.what()));
  }
}
#endif

// std::regex (libstdc++), ECMAScript grammar, which has no (?i): a leading
// (?i) becomes the icase flag instead. It too refuses a pattern by throwing.
inline Compiled<std::regex> CompileStd(const std::string& pattern) {
  std::string_view body = pattern;
  auto flags = std::regex::ECMAScript;
  if (body.starts_with("(?i)")) {
    body.remove_prefix(4);
    flags |= std::regex::icase;
  }
  try {
    return std::make_shared<std::regex>(body.begin(), body.end(), flags);
  } catch (const std::exception& e) {
    return std::unexpected("std::regex: " + std::string(e.what()));
  }
}

}  // namespace velmora::bench
