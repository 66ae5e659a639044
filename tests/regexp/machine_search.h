// The breadth-first machine's answer for a search, run directly so that no
// faster executor takes part: the reference the fast paths' tests compare
// with.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "Regexp/machine.h"
#include "Regexp/record.h"
#include "Regexp/regexp.h"

namespace regexp::testing {

// The machine's leftmost match of text from pos, reporting ncap positions.
inline std::optional<Positions> MachineSearch(const Regexp& re, std::string_view text, int pos,
                                              int ncap) {
  const detail::Record& rec = detail::RecordOf(re);
  std::unique_ptr<detail::Machine> m = rec.get();
  m->inputString.reset(text);
  m->init(ncap);
  std::optional<Positions> result;
  if (m->match(m->inputString, pos)) {
    const std::span<const int> caps = m->captures();
    result.emplace(caps.begin(), caps.end());
  }
  rec.put(std::move(m));
  return result;
}

}  // namespace regexp::testing
