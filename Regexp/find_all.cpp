// Find-all: the successive non-overlapping matches of a text up to a limit,
// with the rule that an empty match directly behind the previous match is
// never reported, and the eight operations that keep one entry per match.
#include "Regexp/exec.h"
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

void allMatches(const Regexp& re, std::optional<Bytes> bytes, std::string_view str, long long limit,
                int ncap, const std::function<void(Positions&&)>& deliver) {
  const std::string_view text = bytes ? AsString(*bytes) : str;
  const auto end = static_cast<long long>(text.size());
  long long pos = 0;
  long long delivered = 0;
  long long prevMatchEnd = -1;
  while (delivered < limit && pos <= end) {
    std::optional<Positions> a = doExecute(re, nullptr, bytes, str, static_cast<int>(pos), ncap);
    if (!a) break;
    bool accept = true;
    const int matchStart = (*a)[0];
    const int matchEnd = (*a)[1];
    if (matchEnd == pos) {
      // An empty match at the search position: never report one that lies
      // directly behind the previous match, and step over one character.
      if (matchStart == prevMatchEnd) accept = false;
      const int width = StepWidth(text, static_cast<std::size_t>(pos));
      pos = width > 0 ? pos + width : end + 1;
    } else {
      pos = matchEnd;
    }
    prevMatchEnd = matchEnd;
    if (accept) {
      deliver(std::move(*pad(re, std::move(a))));
      ++delivered;
    }
  }
}

namespace {

// Runs the iteration with a step that turns each match into one entry.
// Groups are searched for only when the entries hold them.
template <class Entry, class MakeEntry>
std::optional<std::vector<Entry>> Collect(const Regexp& re, std::optional<Bytes> bytes,
                                          std::string_view str, int n, bool groups,
                                          MakeEntry make) {
  const std::size_t size = bytes ? bytes->size() : str.size();
  std::vector<Entry> out;
  out.reserve(10);
  allMatches(re, bytes, str, MatchLimit(n, size), groups ? RecordOf(re).prog.numCap : 2,
             [&](Positions&& a) { out.push_back(make(std::move(a))); });
  if (out.empty()) return std::nullopt;
  return out;
}

Positions FirstTwo(Positions&& a) {
  a.resize(2);
  return std::move(a);
}

}  // namespace
}  // namespace detail

using detail::Collect;

std::optional<std::vector<Bytes>> Regexp::FindAll(Bytes b, int n) const {
  return Collect<Bytes>(*this, b, {}, n, false,
                        [b](const Positions& a) { return b.subspan(a[0], a[1] - a[0]); });
}

std::optional<std::vector<Positions>> Regexp::FindAllIndex(Bytes b, int n) const {
  return Collect<Positions>(*this, b, {}, n, false, detail::FirstTwo);
}

std::optional<std::vector<std::string_view>> Regexp::FindAllString(std::string_view s,
                                                                   int n) const {
  return Collect<std::string_view>(*this, std::nullopt, s, n, false,
                                   [s](const Positions& a) { return s.substr(a[0], a[1] - a[0]); });
}

std::optional<std::vector<Positions>> Regexp::FindAllStringIndex(std::string_view s, int n) const {
  return Collect<Positions>(*this, std::nullopt, s, n, false, detail::FirstTwo);
}

std::optional<std::vector<GroupViews>> Regexp::FindAllSubmatch(Bytes b, int n) const {
  return Collect<std::vector<std::optional<Bytes>>>(
      *this, b, {}, n, true, [&](const Positions& a) { return detail::ByteGroups(*this, b, a); });
}

std::optional<std::vector<Positions>> Regexp::FindAllSubmatchIndex(Bytes b, int n) const {
  return Collect<Positions>(*this, b, {}, n, true, [](Positions&& a) { return std::move(a); });
}

std::optional<std::vector<GroupStrings>> Regexp::FindAllStringSubmatch(std::string_view s,
                                                                       int n) const {
  return Collect<std::vector<std::string_view>>(
      *this, std::nullopt, s, n, true,
      [&](const Positions& a) { return detail::StringGroups(*this, s, a); });
}

std::optional<std::vector<Positions>> Regexp::FindAllStringSubmatchIndex(std::string_view s,
                                                                         int n) const {
  return Collect<Positions>(*this, std::nullopt, s, n, true,
                            [](Positions&& a) { return std::move(a); });
}

}  // namespace regexp
