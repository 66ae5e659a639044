// Single searches for the leftmost match: the matched text or its offsets,
// with or without the capture groups, over strings, byte lists and readers.
#include "Regexp/exec.h"
#include "Regexp/ops_internal.h"

namespace regexp {
namespace detail {

// Brings a match's list up to one pair per group plus the whole match, marking the added places
// -1, so callers can index any group's pair. With two groups the list must hold 2 * (2 + 1) = 6
// positions, so one of 4 gains two -1s. A longer list is left as it is, and no match stays
// nullopt.
std::optional<Positions> pad(const Regexp& re, std::optional<Positions> a) {
  if (!a) return a;
  const auto want = static_cast<std::size_t>(2 * (re.NumSubexp() + 1));
  if (a->size() < want) a->resize(want, -1);
  return a;
}

namespace {

// Entry k covers input [a[2k], a[2k+1]) when group k took part; `view` makes
// the entry, `none` is the mark of a group that did not.
template <class Entry, class View>
std::vector<Entry> Groups(const Regexp& re, std::span<const int> a, View view, Entry none) {
  std::vector<Entry> out(static_cast<std::size_t>(re.NumSubexp() + 1), none);
  // Stops at the shorter of the two, so groups beyond the end of a keep `none`. The body reads
  // a[2k + 1] too, so a must have even length.
  for (std::size_t k = 0; k < out.size() && 2 * k < a.size(); ++k) {
    if (a[2 * k] >= 0) out[k] = view(a[2 * k], a[2 * k + 1]);
  }
  return out;
}

}  // namespace

// The entries are views into b and live no longer than its storage. nullopt marks a group that
// took no part, while a group that matched nothing is a present, empty span.
std::vector<std::optional<Bytes>> ByteGroups(const Regexp& re, Bytes b, std::span<const int> a) {
  return Groups<std::optional<Bytes>>(
      re, a, [b](int lo, int hi) { return std::optional<Bytes>(b.subspan(lo, hi - lo)); },
      std::nullopt);
}

// Here both kinds of group read as empty text; only the positions tell them apart.
std::vector<std::string_view> StringGroups(const Regexp& re, std::string_view s,
                                           std::span<const int> a) {
  return Groups<std::string_view>(
      re, a, [s](int lo, int hi) { return s.substr(lo, hi - lo); }, std::string_view());
}

}  // namespace detail

using detail::doExecute;

std::optional<Bytes> Regexp::Find(Bytes b) const {
  // Two positions ask for the whole match alone, without groups.
  const auto a = doExecute(*this, nullptr, b, {}, 0, 2);
  if (!a) return std::nullopt;
  return b.subspan((*a)[0], (*a)[1] - (*a)[0]);
}

std::optional<Positions> Regexp::FindIndex(Bytes b) const {
  return doExecute(*this, nullptr, b, {}, 0, 2);
}

// An empty result means either no match or an empty match; FindStringIndex distinguishes them.
std::string_view Regexp::FindString(std::string_view s) const {
  const auto a = doExecute(*this, nullptr, std::nullopt, s, 0, 2);
  if (!a) return {};
  return s.substr((*a)[0], (*a)[1] - (*a)[0]);
}

std::optional<Positions> Regexp::FindStringIndex(std::string_view s) const {
  return doExecute(*this, nullptr, std::nullopt, s, 0, 2);
}

std::optional<Positions> Regexp::FindReaderIndex(RuneReader& r) const {
  return doExecute(*this, &r, std::nullopt, {}, 0, 2);
}

std::optional<GroupViews> Regexp::FindSubmatch(Bytes b) const {
  const auto a = doExecute(*this, nullptr, b, {}, 0, detail::RecordOf(*this).prog.numCap);
  if (!a) return std::nullopt;
  // Needs no pad, since ByteGroups already fills in the groups a short list lacks.
  return detail::ByteGroups(*this, b, *a);
}

std::optional<Positions> Regexp::FindSubmatchIndex(Bytes b) const {
  return detail::pad(*this,
                     doExecute(*this, nullptr, b, {}, 0, detail::RecordOf(*this).prog.numCap));
}

std::optional<GroupStrings> Regexp::FindStringSubmatch(std::string_view s) const {
  const auto a = doExecute(*this, nullptr, std::nullopt, s, 0, detail::RecordOf(*this).prog.numCap);
  if (!a) return std::nullopt;
  return detail::StringGroups(*this, s, *a);
}

std::optional<Positions> Regexp::FindStringSubmatchIndex(std::string_view s) const {
  return detail::pad(
      *this, doExecute(*this, nullptr, std::nullopt, s, 0, detail::RecordOf(*this).prog.numCap));
}

std::optional<Positions> Regexp::FindReaderSubmatchIndex(RuneReader& r) const {
  return detail::pad(
      *this, doExecute(*this, &r, std::nullopt, {}, 0, detail::RecordOf(*this).prog.numCap));
}

}  // namespace regexp
