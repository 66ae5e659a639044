// Templates: reading one $name or ${name} reference, and expanding a whole
// template against a source and the positions of one match.
#include "Regexp/ops_internal.h"
#include "Regexp/unicode/unicode.h"
#include "Regexp/unicode/utf8.h"

namespace regexp {
namespace detail {

bool IsNameRune(Rune r) {
  return r == '_' || unicode::IsLetter(r) || unicode::IsDecimalDigit(r);
}

namespace {

// Nine digits at most and no leading zero, else the name is not a number.
int GroupNumber(std::string_view name) {
  int num = 0;
  for (const char c : name) {
    if (c < '0' || c > '9' || num >= 100000000) return -1;
    num = num * 10 + (c - '0');
  }
  if (name.size() > 1 && name[0] == '0') return -1;
  return num;
}

// The source text of group k, or nullopt when the group took no part. A pair
// that does not lie within the source (a list made for another text) counts
// as taking part but yields nothing.
std::optional<std::string_view> GroupText(std::string_view src, std::span<const int> match,
                                          std::size_t k) {
  if (2 * k + 1 >= match.size() || match[2 * k] < 0) return std::nullopt;
  const auto lo = static_cast<std::size_t>(match[2 * k]);
  const int hiSigned = match[2 * k + 1];
  if (hiSigned < 0 || static_cast<std::size_t>(hiSigned) < lo ||
      static_cast<std::size_t>(hiSigned) > src.size()) {
    return std::string_view();
  }
  return src.substr(lo, static_cast<std::size_t>(hiSigned) - lo);
}

}  // namespace

std::optional<Reference> extract(std::string_view tmpl) {
  if (tmpl.size() < 2 || tmpl[0] != '$') return std::nullopt;
  const bool braced = tmpl[1] == '{';
  const std::size_t nameStart = braced ? 2 : 1;
  std::size_t i = nameStart;
  while (i < tmpl.size()) {
    const utf8::Decoded d = utf8::DecodeRune(tmpl, i);
    if (!IsNameRune(d.rune)) break;
    i += static_cast<std::size_t>(d.width);
  }
  if (i == nameStart) return std::nullopt;
  Reference ref;
  ref.name = tmpl.substr(nameStart, i - nameStart);
  if (braced) {
    if (i >= tmpl.size() || tmpl[i] != '}') return std::nullopt;
    ++i;
  }
  ref.rest = tmpl.substr(i);
  ref.num = GroupNumber(ref.name);
  return ref;
}

template <class Out>
void expand(Out& dst, std::string_view tmpl, std::string_view src, std::span<const int> match,
            const std::vector<std::string>& names) {
  while (!tmpl.empty()) {
    const std::size_t dollar = tmpl.find('$');
    if (dollar == std::string_view::npos) break;
    Append(dst, tmpl.substr(0, dollar));
    tmpl.remove_prefix(dollar);
    if (tmpl.size() >= 2 && tmpl[1] == '$') {
      Append(dst, "$");
      tmpl.remove_prefix(2);
      continue;
    }
    const std::optional<Reference> ref = extract(tmpl);
    if (!ref) {
      Append(dst, "$");
      tmpl.remove_prefix(1);
      continue;
    }
    tmpl = ref->rest;
    if (ref->num >= 0) {
      if (auto text = GroupText(src, match, static_cast<std::size_t>(ref->num))) {
        Append(dst, *text);
      }
      continue;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != ref->name) continue;
      if (auto text = GroupText(src, match, i)) {
        Append(dst, *text);
        break;
      }
    }
  }
  Append(dst, tmpl);
}

template void expand(std::string&, std::string_view, std::string_view, std::span<const int>,
                     const std::vector<std::string>&);
template void expand(std::vector<std::uint8_t>&, std::string_view, std::string_view,
                     std::span<const int>, const std::vector<std::string>&);

}  // namespace detail

std::vector<std::uint8_t> Regexp::Expand(std::vector<std::uint8_t> dst, Bytes tmpl, Bytes src,
                                         std::span<const int> match) const {
  detail::expand(dst, detail::AsString(tmpl), detail::AsString(src), match, subexpNames_);
  return dst;
}

std::vector<std::uint8_t> Regexp::ExpandString(std::vector<std::uint8_t> dst, std::string_view tmpl,
                                               std::string_view src,
                                               std::span<const int> match) const {
  detail::expand(dst, tmpl, src, match, subexpNames_);
  return dst;
}

}  // namespace regexp
