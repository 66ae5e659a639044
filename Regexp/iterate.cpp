// The find-all iteration: one search per step from where the previous match
// ended, stepping one character past an empty match, and skipping an empty
// match that lies directly behind the previous one.
#include "Regexp/iterate.h"

#include <algorithm>

#include "Regexp/ops_internal.h"

namespace regexp::detail {

Cursor::Cursor(const Regexp& re, std::string_view text, long long limit)
    : rec_(RecordOf(re)), scratch_(rec_), text_(text), limit_(limit) {}

bool Cursor::Next(std::span<int> caps) {
  const auto size = static_cast<long long>(text_.size());
  // The whole match alone, or every group the program records.
  const std::size_t wanted =
      caps.size() == 2 ? 2 : std::min<std::size_t>(caps.size(), rec_.prog.numCap);
  const std::span<int> searched = caps.first(wanted);
  while (reported_ < limit_ && pos_ <= size) {
    if (!Execute(rec_, scratch_, text_, static_cast<int>(pos_), searched)) break;
    // The matches after the first may be found by tries from their starts.
    scratch_.starts().open = true;
    const int start = caps[0];
    const int end = caps[1];
    const bool accept = !(start == end && start == prevEnd_);
    if (end == pos_) {
      const int width = StepWidth(text_, static_cast<std::size_t>(pos_));
      pos_ = width > 0 ? pos_ + width : size + 1;
    } else {
      pos_ = end;
    }
    prevEnd_ = end;
    if (accept) {
      std::fill(caps.begin() + static_cast<std::ptrdiff_t>(wanted), caps.end(), -1);
      ++reported_;
      return true;
    }
  }
  // Nothing further is searched once the walk has ended.
  reported_ = limit_;
  return false;
}

}  // namespace regexp::detail
