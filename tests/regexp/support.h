// Helpers shared by the engine's tests: compiling a pattern that must
// compile, byte views of strings, and printing of results so that a failing
// row shows what came back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/match_bounds.h"
#include "Regexp/regexp.h"

namespace regexp::testing {

inline std::shared_ptr<Regexp> MustCompile(std::string_view pattern, std::uint16_t flags = Perl,
                                           bool longest = false) {
  auto re = FullCompile(pattern, flags, longest);
  EXPECT_TRUE(re.has_value()) << pattern << ": " << (re ? "" : re.error().Text());
  return re ? *re : nullptr;
}

inline Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline std::string AsText(Bytes b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}
inline std::string AsText(const std::vector<std::uint8_t>& b) {
  return AsText(Bytes(b));
}

// Matches found ahead, as [start, end) pairs.
inline std::string Show(std::span<const detail::MatchBounds> bounds) {
  std::ostringstream out;
  for (const detail::MatchBounds& m : bounds) out << "[" << m.start << ", " << m.end << ")";
  return out.str();
}

inline std::string Show(const Positions& p) {
  std::ostringstream out;
  out << "{";
  for (std::size_t i = 0; i < p.size(); ++i) out << (i ? "," : "") << p[i];
  out << "}";
  return out.str();
}

inline std::string Show(const std::optional<Positions>& p) {
  return p ? Show(*p) : "absent";
}

inline std::string Show(const std::optional<std::vector<Positions>>& all) {
  if (!all) return "absent";
  std::string out = "[";
  for (const Positions& p : *all) out += Show(p);
  return out + "]";
}

}  // namespace regexp::testing
