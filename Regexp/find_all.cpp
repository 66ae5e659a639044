// Find-all: the eight operations that keep one entry for each of the
// successive non-overlapping matches of a text, up to a limit.
#include <algorithm>
#include <array>
#include <span>

#include "Regexp/iterate.h"
#include "Regexp/ops_internal.h"
#include "Regexp/unicode/utf8.h"

namespace regexp {
namespace detail {

long long MatchLimit(int n, std::size_t size) {
  return n < 0 ? static_cast<long long>(size) + 1 : n;
}

std::size_t ListRoom(std::size_t size, int end, std::size_t textSize, long long limit) {
  std::size_t room = std::max<std::size_t>(2 * size, 16);
  if (end > 0) {
    const double expected = 1.1 * static_cast<double>(size) * static_cast<double>(textSize) / end;
    const double most = static_cast<double>(MaxListGrowth * size);
    room = std::max(room, static_cast<std::size_t>(std::min(expected, most)));
  }
  return std::min(room, static_cast<std::size_t>(limit));
}

int StepWidth(std::string_view text, std::size_t pos) {
  return utf8::DecodeRune(text, pos).width;
}

namespace {

// Runs the iteration with a step that turns each match into one entry,
// written by `make` into the list's new last entry: built in place, an entry
// is not first made on the stack and then moved, whose reading back of what
// was just written cost a stall per match. Groups are searched for only when
// the entries hold them; the whole match's two positions live on the stack,
// so that a search without a match allocates nothing.
template <class Entry, class MakeEntry>
std::optional<std::vector<Entry>> Collect(const Regexp& re, std::string_view text, int n,
                                          bool groups, MakeEntry make) {
  const long long limit = MatchLimit(n, text.size());
  Cursor cursor(re, text, limit, true);
  std::array<int, 2> pair{};
  Positions all(groups ? static_cast<std::size_t>(2 * (re.NumSubexp() + 1)) : 0);
  const std::span<int> caps = groups ? std::span<int>(all) : std::span<int>(pair);
  std::vector<Entry> out;
  while (cursor.Next(caps)) {
    if (out.size() == out.capacity()) {
      out.reserve(ListRoom(out.size(), caps[1], text.size(), limit));
    }
    make(out.emplace_back(), std::span<const int>(caps));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// A closure rather than a function, so that Collect builds each entry in
// line; a match's two bounds, the common entry, are written without a call
// to copy them.
constexpr auto Copy = [](Positions& entry, std::span<const int> a) {
  if (a.size() == 2) {
    entry = {a[0], a[1]};
  } else {
    entry.assign(a.begin(), a.end());
  }
};

}  // namespace
}  // namespace detail

using detail::Collect;

std::optional<std::vector<Bytes>> Regexp::FindAll(Bytes b, int n) const {
  return Collect<Bytes>(
      *this, detail::AsView(b), n, false,
      [b](Bytes& entry, std::span<const int> a) { entry = b.subspan(a[0], a[1] - a[0]); });
}

std::optional<std::vector<Positions>> Regexp::FindAllIndex(Bytes b, int n) const {
  return Collect<Positions>(*this, detail::AsView(b), n, false, detail::Copy);
}

std::optional<std::vector<std::string_view>> Regexp::FindAllString(std::string_view s,
                                                                   int n) const {
  return Collect<std::string_view>(*this, s, n, false,
                                   [s](std::string_view& entry, std::span<const int> a) {
                                     entry = s.substr(a[0], a[1] - a[0]);
                                   });
}

std::optional<std::vector<Positions>> Regexp::FindAllStringIndex(std::string_view s, int n) const {
  return Collect<Positions>(*this, s, n, false, detail::Copy);
}

std::optional<std::vector<GroupViews>> Regexp::FindAllSubmatch(Bytes b, int n) const {
  return Collect<std::vector<std::optional<Bytes>>>(
      *this, detail::AsView(b), n, true,
      [&](GroupViews& entry, std::span<const int> a) { entry = detail::ByteGroups(*this, b, a); });
}

std::optional<std::vector<Positions>> Regexp::FindAllSubmatchIndex(Bytes b, int n) const {
  return Collect<Positions>(*this, detail::AsView(b), n, true, detail::Copy);
}

std::optional<std::vector<GroupStrings>> Regexp::FindAllStringSubmatch(std::string_view s,
                                                                       int n) const {
  return Collect<std::vector<std::string_view>>(*this, s, n, true,
                                                [&](GroupStrings& entry, std::span<const int> a) {
                                                  entry = detail::StringGroups(*this, s, a);
                                                });
}

std::optional<std::vector<Positions>> Regexp::FindAllStringSubmatchIndex(std::string_view s,
                                                                         int n) const {
  return Collect<Positions>(*this, s, n, true, detail::Copy);
}

}  // namespace regexp
