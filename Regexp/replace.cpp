// Replace: one loop copies the text between the matches the find-all
// iteration reports; each public form supplies the step that writes one
// match's replacement.
#include <algorithm>

#include "Regexp/iterate.h"
#include "Regexp/ops_internal.h"

namespace regexp {
namespace detail {

void AppendBytes(std::vector<std::uint8_t>& out, Bytes b) {
  out.insert(out.end(), b.begin(), b.end());
}

namespace {

// Copies the text between matches and has step write each match's
// replacement; ncap positions are searched for (2, or every group).
template <class Out>
Out replaceAll(const Regexp& re, std::string_view src, int ncap,
               const std::function<void(Out&, std::span<const int>)>& step) {
  Cursor cursor(re, src, MatchLimit(-1, src.size()), true);
  Positions caps(static_cast<std::size_t>(std::max(ncap, 2)));
  Out out;
  std::size_t copiedTo = 0;
  while (cursor.Next(caps)) {
    const auto start = static_cast<std::size_t>(caps[0]);
    Append(out, src.substr(copiedTo, start - copiedTo));
    step(out, caps);
    copiedTo = static_cast<std::size_t>(caps[1]);
  }
  Append(out, src.substr(copiedTo));
  return out;
}

// The template forms track every group only when the template can refer to one.
template <class Out>
Out replaceAllTemplate(const Regexp& re, std::string_view src, std::string_view tmpl) {
  if (tmpl.find('$') == std::string_view::npos) {
    return replaceAll<Out>(re, src, 2,
                           [tmpl](Out& out, std::span<const int>) { Append(out, tmpl); });
  }
  // expand reads a group beyond the list as one that took no part, so the
  // list needs no padding for groups that compilation removed.
  return replaceAll<Out>(re, src, RecordOf(re).prog.numCap, [&](Out& out, std::span<const int> a) {
    expand(out, tmpl, src, a, re.SubexpNames());
  });
}

}  // namespace
}  // namespace detail

std::string Regexp::replaceAllString(std::string_view src, int ncap, const StringStep& step) const {
  return detail::replaceAll<std::string>(*this, src, ncap, step);
}

std::vector<std::uint8_t> Regexp::replaceAllBytes(Bytes src, int ncap,
                                                  const BytesStep& step) const {
  return detail::replaceAll<std::vector<std::uint8_t>>(*this, detail::AsView(src), ncap, step);
}

std::string Regexp::ReplaceAllString(std::string_view src, std::string_view repl) const {
  return detail::replaceAllTemplate<std::string>(*this, src, repl);
}

std::string Regexp::ReplaceAllLiteralString(std::string_view src, std::string_view repl) const {
  return replaceAllString(src, 2,
                          [repl](std::string& out, std::span<const int>) { out.append(repl); });
}

std::vector<std::uint8_t> Regexp::ReplaceAll(Bytes src, Bytes repl) const {
  return detail::replaceAllTemplate<std::vector<std::uint8_t>>(*this, detail::AsView(src),
                                                               detail::AsString(repl));
}

std::vector<std::uint8_t> Regexp::ReplaceAllLiteral(Bytes src, Bytes repl) const {
  return replaceAllBytes(src, 2, [repl](std::vector<std::uint8_t>& out, std::span<const int>) {
    detail::AppendBytes(out, repl);
  });
}

}  // namespace regexp
