// The iteration under find-all, replace, split and the match range: the
// successive non-overlapping matches of a text, with the rule that an empty
// match directly behind the previous match is never reported.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "Regexp/exec.h"

namespace regexp::detail {

// Walks the matches of one text with one scratch, so that the whole walk
// leases at most one machine and allocates nothing per match.
class Cursor {
 public:
  // At most `limit` matches are reported (see MatchLimit). An `eager` walk
  // is one whose caller takes every match up to the limit: it may find a
  // few matches ahead of the one asked for. A lazy one finds matches ahead
  // only as far as its caller has already taken matches.
  Cursor(const Regexp& re, std::string_view text, long long limit, bool eager);

  // Finds the next match to report and writes its positions to caps (at
  // least 2 entries): with exactly 2 only the whole match is searched for;
  // with more, every group, and entries beyond the program's slots read -1.
  // False when no match is left. A match found ahead is handed out here,
  // read in line into the caller's loop; the search for the next is not.
  bool Next(std::span<int> caps) {
    // A match found ahead is not empty and begins at or after the end of
    // the one before: it is reported as it is, and the walk goes on from
    // its end. Matches are found ahead only where the whole match alone is
    // searched for, so every entry after its bounds reads -1.
    if (aheadAt_ < aheadCount_ && reported_ < limit_) {
      const MatchBounds m = ahead_[aheadAt_++];
      caps[0] = m.start;
      caps[1] = m.end;
      if (caps.size() > 2) std::fill(caps.begin() + 2, caps.end(), -1);
      pos_ = m.end;
      prevEnd_ = m.end;
      ++reported_;
      return true;
    }
    return nextSearched(caps);
  }

 private:
  // Next, once the matches found ahead are all handed out.
  bool nextSearched(std::span<int> caps);

  // The next match from pos_, as Execute finds it; then looks for the
  // matches after it ahead, which Next hands out.
  bool search(std::span<int> searched);

  const Record& rec_;
  Scratch scratch_;
  std::string_view text_;
  long long limit_;
  long long pos_ = 0;
  long long prevEnd_ = -1;
  long long reported_ = 0;
  bool eager_;
  // Matches found ahead (see SearchAhead), handed out from aheadAt_: on a
  // text with a match every few bytes, each search for more costs about
  // what a few matches do, so it looks for many at once (1 KiB).
  std::array<MatchBounds, 128> ahead_;
  std::size_t aheadAt_ = 0;
  std::size_t aheadCount_ = 0;
  bool exhausted_ = false;  // no match lies beyond those found ahead
};

}  // namespace regexp::detail
