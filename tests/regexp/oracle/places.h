// Where the engine's views lie in the text, so that views, group lists and the
// oracle's positions compare as plain values in the differential test and the
// fuzz target alike.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Regexp/regexp.h"

namespace regexp::oracle {

// A view as [lo, hi) in the text, or one of the marks below. An empty view is
// only "empty": where it points is not part of its meaning.
using Place = std::pair<long, long>;
using Places = std::vector<Place>;
inline constexpr Place kAbsent{-1, -1};
inline constexpr Place kEmpty{-2, -2};

inline Place PlaceOf(std::string_view view, std::string_view text) {
  if (view.empty()) return kEmpty;
  const long lo = view.data() - text.data();
  return {lo, lo + static_cast<long>(view.size())};
}

inline Place PlaceOf(const std::optional<Bytes>& view, std::string_view text) {
  if (!view) return kAbsent;
  return PlaceOf(std::string_view(reinterpret_cast<const char*>(view->data()), view->size()), text);
}

template <class Entry>
Places PlacesOf(const std::vector<Entry>& views, std::string_view text) {
  Places out;
  for (const Entry& view : views) out.push_back(PlaceOf(view, text));
  return out;
}

// Group k of a positions list as the views of the string forms (absentIsEmpty:
// a group that took no part reads as the empty string) or the byte forms show it.
inline Place GroupPlace(const Positions& m, std::size_t k, bool absentIsEmpty) {
  if (m[2 * k] < 0) return absentIsEmpty ? kEmpty : kAbsent;
  if (m[2 * k] == m[2 * k + 1]) return kEmpty;
  return {m[2 * k], m[2 * k + 1]};
}

inline Places GroupPlaces(const Positions& m, bool absentIsEmpty) {
  Places out;
  for (std::size_t k = 0; 2 * k < m.size(); ++k) out.push_back(GroupPlace(m, k, absentIsEmpty));
  return out;
}

}  // namespace regexp::oracle
