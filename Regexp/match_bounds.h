// The bounds of one match, as the searches that find several at once hand
// them out.
#pragma once

namespace regexp::detail {

struct MatchBounds {
  int start;
  int end;
};

}  // namespace regexp::detail
