// Internal steps shared by the find, find-all, replace and split operations:
// completing a positions list, match limits, steps and template reading.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/record.h"
#include "Regexp/regexp.h"

namespace regexp::detail {

// Lengthens a positions list with -1 to 2 × (NumSubexp() + 1) entries;
// entries already there are kept, and absent stays absent.
std::optional<Positions> pad(const Regexp& re, std::optional<Positions> a);

// One entry per group, group 0 first, each covering the input between the
// group's positions: an absent view, or the empty string, for a group that
// took no part or has no positions.
std::vector<std::optional<Bytes>> ByteGroups(const Regexp& re, Bytes b, std::span<const int> a);
std::vector<std::string_view> StringGroups(const Regexp& re, std::string_view s,
                                           std::span<const int> a);

// The number of matches a find-all may deliver: n, or every match for n < 0
// (no text of `size` bytes holds more than size + 1 of them).
long long MatchLimit(int n, std::size_t size);

// The room for a list of one entry per match when its `size` entries fill
// it and the last match ends at `end` of a text of textSize bytes: as many
// as the text holds at the density so far, a tenth more, from twice the
// entries up to MaxListGrowth times, and never more than `limit`. A text of
// many matches then moves its list a few times instead of a dozen, and
// faults in less fresh memory (a find-all of `\w+` over English ran 1.7
// times as fast); a list whose matches thin out keeps at most
// MaxListGrowth times the room it needs.
std::size_t ListRoom(std::size_t size, int end, std::size_t textSize, long long limit);
inline constexpr std::size_t MaxListGrowth = 8;

// The width of the UTF-8 sequence at `pos` (1 for a byte that starts none, 0
// at the end): how far a search steps past an empty match.
int StepWidth(std::string_view text, std::size_t pos);

// Whether r may be part of a template's group name: a Unicode letter or
// decimal digit, or "_".
bool IsNameRune(Rune r);

// A reference read from a template that starts at "$".
struct Reference {
  std::string_view name;
  int num = -1;           // the group number, or -1 when the name is not one
  std::string_view rest;  // the template behind the reference
};

// Reads the reference at the start of `tmpl` ($name or ${name}); nullopt when
// it is malformed.
std::optional<Reference> extract(std::string_view tmpl);

// Appends the expansion of `tmpl` against `src` and the positions `match` to
// dst (a std::string or a byte vector). Position pairs that do not lie within
// the source yield nothing.
template <class Out>
void expand(Out& dst, std::string_view tmpl, std::string_view src, std::span<const int> match,
            const std::vector<std::string>& names);

inline std::string_view AsString(Bytes b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Appends text to an output buffer, a string or a byte vector alike.
inline void Append(std::string& out, std::string_view s) {
  out.append(s);
}
inline void Append(std::vector<std::uint8_t>& out, std::string_view s) {
  AppendBytes(out, {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

}  // namespace regexp::detail
