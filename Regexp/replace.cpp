// Replace: one loop runs the searches, copies the text between matches and
// decides which matches are replaced and where the next search starts; each
// public form supplies the step that writes one match's replacement.
#include "Regexp/exec.h"
#include "Regexp/ops_internal.h"

namespace regexp {
namespace detail {

void AppendBytes(std::vector<std::uint8_t>& out, Bytes b) {
  out.insert(out.end(), b.begin(), b.end());
}

namespace {

template <class Out>
Out replaceAll(const Regexp& re, std::optional<Bytes> bytes, std::string_view str, int ncap,
               const std::function<void(Out&, const Positions&)>& step) {
  const std::string_view src = bytes ? AsString(*bytes) : str;
  Out out;
  std::size_t copiedTo = 0;
  std::size_t pos = 0;
  while (pos <= src.size()) {
    const std::optional<Positions> a =
        doExecute(re, nullptr, bytes, str, static_cast<int>(pos), ncap);
    if (!a) break;
    const auto start = static_cast<std::size_t>((*a)[0]);
    const auto end = static_cast<std::size_t>((*a)[1]);
    Append(out, src.substr(copiedTo, start - copiedTo));
    // An empty match directly behind the previous match is not replaced;
    // one at the very start of the text is.
    if (end > copiedTo || start == 0) step(out, *a);
    copiedTo = end;
    const auto width = static_cast<std::size_t>(StepWidth(src, pos));
    if (pos + width > end) {
      pos += width;
    } else if (pos + 1 > end) {
      pos += 1;  // at the end of the text, where width is 0
    } else {
      pos = end;
    }
  }
  Append(out, src.substr(copiedTo));
  return out;
}

// The template forms track every group only when the template can refer to one.
template <class Out>
Out replaceAllTemplate(const Regexp& re, std::optional<Bytes> bytes, std::string_view str,
                       std::string_view tmpl) {
  const std::string_view src = bytes ? AsString(*bytes) : str;
  if (tmpl.find('$') == std::string_view::npos) {
    return replaceAll<Out>(re, bytes, str, 2,
                           [tmpl](Out& out, const Positions&) { Append(out, tmpl); });
  }
  // expand reads a group beyond the list as one that took no part, so the
  // list needs no padding for groups that compilation removed.
  return replaceAll<Out>(
      re, bytes, str, RecordOf(re).prog.numCap,
      [&](Out& out, const Positions& a) { expand(out, tmpl, src, a, re.SubexpNames()); });
}

}  // namespace
}  // namespace detail

std::string Regexp::replaceAllString(std::string_view src, int ncap, const StringStep& step) const {
  return detail::replaceAll<std::string>(*this, std::nullopt, src, ncap, step);
}

std::vector<std::uint8_t> Regexp::replaceAllBytes(Bytes src, int ncap,
                                                  const BytesStep& step) const {
  return detail::replaceAll<std::vector<std::uint8_t>>(*this, src, {}, ncap, step);
}

std::string Regexp::ReplaceAllString(std::string_view src, std::string_view repl) const {
  return detail::replaceAllTemplate<std::string>(*this, std::nullopt, src, repl);
}

std::string Regexp::ReplaceAllLiteralString(std::string_view src, std::string_view repl) const {
  return replaceAllString(src, 2, [repl](std::string& out, const Positions&) { out.append(repl); });
}

std::vector<std::uint8_t> Regexp::ReplaceAll(Bytes src, Bytes repl) const {
  return detail::replaceAllTemplate<std::vector<std::uint8_t>>(*this, src, {},
                                                               detail::AsString(repl));
}

std::vector<std::uint8_t> Regexp::ReplaceAllLiteral(Bytes src, Bytes repl) const {
  return replaceAllBytes(src, 2, [repl](std::vector<std::uint8_t>& out, const Positions&) {
    detail::AppendBytes(out, repl);
  });
}

}  // namespace regexp
