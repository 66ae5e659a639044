// Find-all: the eight operations that keep one entry for each of the
// successive non-overlapping matches of a text, up to a limit.
#include "Regexp/iterate.h"
#include "Regexp/ops_internal.h"
#include "Regexp/unicode/utf8.h"

namespace regexp {
namespace detail {

long long MatchLimit(int n, std::size_t size) {
  return n < 0 ? static_cast<long long>(size) + 1 : n;
}

int StepWidth(std::string_view text, std::size_t pos) {
  return utf8::DecodeRune(text, pos).width;
}

namespace {

// Runs the iteration with a step that turns each match into one entry.
// Groups are searched for only when the entries hold them.
template <class Entry, class MakeEntry>
std::optional<std::vector<Entry>> Collect(const Regexp& re, std::string_view text, int n,
                                          bool groups, MakeEntry make) {
  Cursor cursor(re, text, MatchLimit(n, text.size()));
  Positions caps(groups ? static_cast<std::size_t>(2 * (re.NumSubexp() + 1)) : 2);
  std::vector<Entry> out;
  out.reserve(10);
  while (cursor.Next(caps)) out.push_back(make(caps));
  if (out.empty()) return std::nullopt;
  return out;
}

Positions Copy(const Positions& a) {
  return a;
}

}  // namespace
}  // namespace detail

using detail::Collect;

std::optional<std::vector<Bytes>> Regexp::FindAll(Bytes b, int n) const {
  return Collect<Bytes>(*this, detail::AsView(b), n, false,
                        [b](const Positions& a) { return b.subspan(a[0], a[1] - a[0]); });
}

std::optional<std::vector<Positions>> Regexp::FindAllIndex(Bytes b, int n) const {
  return Collect<Positions>(*this, detail::AsView(b), n, false, detail::Copy);
}

std::optional<std::vector<std::string_view>> Regexp::FindAllString(std::string_view s,
                                                                   int n) const {
  return Collect<std::string_view>(*this, s, n, false,
                                   [s](const Positions& a) { return s.substr(a[0], a[1] - a[0]); });
}

std::optional<std::vector<Positions>> Regexp::FindAllStringIndex(std::string_view s, int n) const {
  return Collect<Positions>(*this, s, n, false, detail::Copy);
}

std::optional<std::vector<GroupViews>> Regexp::FindAllSubmatch(Bytes b, int n) const {
  return Collect<std::vector<std::optional<Bytes>>>(
      *this, detail::AsView(b), n, true,
      [&](const Positions& a) { return detail::ByteGroups(*this, b, a); });
}

std::optional<std::vector<Positions>> Regexp::FindAllSubmatchIndex(Bytes b, int n) const {
  return Collect<Positions>(*this, detail::AsView(b), n, true, detail::Copy);
}

std::optional<std::vector<GroupStrings>> Regexp::FindAllStringSubmatch(std::string_view s,
                                                                       int n) const {
  return Collect<std::vector<std::string_view>>(
      *this, s, n, true, [&](const Positions& a) { return detail::StringGroups(*this, s, a); });
}

std::optional<std::vector<Positions>> Regexp::FindAllStringSubmatchIndex(std::string_view s,
                                                                         int n) const {
  return Collect<Positions>(*this, s, n, true, detail::Copy);
}

}  // namespace regexp
