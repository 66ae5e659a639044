// The find-all iteration: one search per step from where the previous match
// ended (or the next of the matches found ahead), stepping one character
// past an empty match, and skipping an empty match that lies directly behind
// the previous one.
#include "Regexp/iterate.h"

#include <algorithm>

#include "Regexp/ops_internal.h"

namespace regexp::detail {

Cursor::Cursor(const Regexp& re, std::string_view text, long long limit, bool eager)
    : rec_(RecordOf(re)), scratch_(rec_), text_(text), limit_(limit), eager_(eager) {}

bool Cursor::search(std::span<int> searched) {
  if (exhausted_) return false;
  if (!Execute(rec_, scratch_, text_, static_cast<int>(pos_), searched)) return false;
  // The matches after the first may be found by tries from their starts.
  scratch_.starts().open = true;
  // Every match found ahead is non-empty, so the walk searches each of them
  // from where the one before ended, as they were found; the limit bounds
  // how many are looked for. A lazy walk looks no further ahead than its
  // caller has already gone, so that a caller who stops early has paid for
  // at most as many matches again as it took.
  const long long reach = eager_ ? static_cast<long long>(ahead_.size()) : reported_;
  const long long wanted = std::min(limit_ - reported_ - 1, reach);
  if (searched.size() == 2 && searched[1] > searched[0] && wanted > 0) {
    const auto room = static_cast<std::size_t>(std::min<long long>(wanted, ahead_.size()));
    aheadCount_ = SearchAhead(rec_, scratch_, text_, searched[1],
                              std::span<MatchBounds>(ahead_).first(room), exhausted_);
    aheadAt_ = 0;
  }
  return true;
}

bool Cursor::nextSearched(std::span<int> caps) {
  const auto size = static_cast<long long>(text_.size());
  // The whole match alone, or every group the program records.
  const std::size_t wanted =
      caps.size() == 2 ? 2 : std::min<std::size_t>(caps.size(), rec_.prog.numCap);
  const std::span<int> searched = caps.first(wanted);
  while (reported_ < limit_ && pos_ <= size) {
    if (!search(searched)) break;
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
