// Replacement templates in Velmora's syntax ($1, ${1}, $$) turned into the
// template syntax of each peer, so that every engine writes the same output.
// Only group numbers are translated: a template with a named reference is
// refused rather than guessed at, since the peers name groups differently.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::bench {

// A template read as literal text and references to groups by number.
struct TemplatePart {
  std::string literal;  // used when group < 0
  int group = -1;
};
using Template = std::vector<TemplatePart>;

namespace detail {

inline bool IsNameByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A group number as Velmora reads one: ASCII digits, at most nine, no
// leading zero apart from "0" itself; -1 for any other name.
inline int GroupNumber(std::string_view name) {
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0')) return -1;
  int n = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

inline void AppendLiteral(Template& parts, std::string_view text) {
  if (parts.empty() || parts.back().group >= 0) parts.push_back({});
  parts.back().literal.append(text);
}

}  // namespace detail

// Reads a template by Velmora's rules: $$ is "$"; $name and ${name} refer to
// a group; a "$" that starts no well-formed reference stands for itself.
inline std::expected<Template, std::string> ParseTemplate(std::string_view tmpl) {
  Template parts;
  std::size_t i = 0;
  while (i < tmpl.size()) {
    if (tmpl[i] != '$') {
      const std::size_t dollar = tmpl.find('$', i);
      const std::size_t end = dollar == std::string_view::npos ? tmpl.size() : dollar;
      detail::AppendLiteral(parts, tmpl.substr(i, end - i));
      i = end;
      continue;
    }
    if (i + 1 < tmpl.size() && tmpl[i + 1] == '$') {
      detail::AppendLiteral(parts, "$");
      i += 2;
      continue;
    }
    const bool braced = i + 1 < tmpl.size() && tmpl[i + 1] == '{';
    const std::size_t nameStart = i + (braced ? 2 : 1);
    std::size_t nameEnd = nameStart;
    while (nameEnd < tmpl.size() && detail::IsNameByte(tmpl[nameEnd])) ++nameEnd;
    if (nameEnd < tmpl.size() && static_cast<unsigned char>(tmpl[nameEnd]) >= 0x80) {
      return std::unexpected("a name with non-ASCII letters is not translated");
    }
    const std::string_view name = tmpl.substr(nameStart, nameEnd - nameStart);
    const bool closed = !braced || (nameEnd < tmpl.size() && tmpl[nameEnd] == '}');
    if (name.empty() || !closed) {  // malformed: the "$" is plain text
      detail::AppendLiteral(parts, "$");
      ++i;
      continue;
    }
    const int group = detail::GroupNumber(name);
    if (group < 0) return std::unexpected("named reference $" + std::string(name));
    parts.push_back({"", group});
    i = nameEnd + (braced ? 1 : 0);
  }
  return parts;
}

namespace detail {

// A literal with each character of `special` doubled, as "$$" stands for "$".
inline void AppendEscaped(std::string& out, std::string_view literal, std::string_view special) {
  for (const char c : literal) {
    if (special.find(c) != std::string_view::npos) out += c;
    out += c;
  }
}

// Groups as ${n}, literals escaped: the syntax PCRE2 and Boost share.
inline std::string ToBracedGroups(const Template& parts, std::string_view special) {
  std::string out;
  for (const TemplatePart& part : parts) {
    if (part.group >= 0) {
      out += "${" + std::to_string(part.group) + "}";
    } else {
      AppendEscaped(out, part.literal, special);
    }
  }
  return out;
}

}  // namespace detail

// PCRE2's syntax (pcre2_substitute without PCRE2_SUBSTITUTE_EXTENDED): only
// "$" is special. Run it with PCRE2_SUBSTITUTE_UNKNOWN_UNSET and
// PCRE2_SUBSTITUTE_UNSET_EMPTY, so that a missing group yields nothing as in
// Velmora rather than an error.
inline std::string ToPcre2(const Template& parts) {
  return detail::ToBracedGroups(parts, "$");
}

// Boost.Regex's Perl format (boost::format_perl): "$" and "\" are special.
inline std::string ToBoost(const Template& parts) {
  return detail::ToBracedGroups(parts, "$\\");
}

// ECMAScript's format (std::regex_replace's default): "$" is special; $nn
// takes two digits, so groups are written with two, which keeps a digit
// behind the reference out of the number; the whole match is $&.
inline std::expected<std::string, std::string> ToStd(const Template& parts) {
  std::string out;
  for (const TemplatePart& part : parts) {
    if (part.group > 99) return std::unexpected(std::string("ECMAScript has no group above 99"));
    if (part.group == 0) {
      out += "$&";
    } else if (part.group > 0) {
      out += '$';
      out += static_cast<char>('0' + part.group / 10);
      out += static_cast<char>('0' + part.group % 10);
    } else {
      detail::AppendEscaped(out, part.literal, "$");
    }
  }
  return out;
}

}  // namespace velmora::bench
