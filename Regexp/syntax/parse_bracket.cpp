// Bracket classes: [abc], [a-z], [^...], POSIX classes such as [:alpha:],
// and the escapes allowed inside brackets.

#include <array>
#include <utility>

#include "Regexp/flags.h"
#include "Regexp/syntax/parse_internal.h"

namespace regexp::detail::parse {
namespace {

struct PosixClass {
  std::string_view name;
  std::array<unicode::Range, 4> ranges;
  int count;
};

constexpr std::array<PosixClass, 14> kPosixClasses{{
    {"alnum", {{{'0', '9'}, {'A', 'Z'}, {'a', 'z'}}}, 3},
    {"alpha", {{{'A', 'Z'}, {'a', 'z'}}}, 2},
    {"ascii", {{{0x00, 0x7F}}}, 1},
    {"blank", {{{'\t', '\t'}, {' ', ' '}}}, 2},
    {"cntrl", {{{0x00, 0x1F}, {0x7F, 0x7F}}}, 2},
    {"digit", {{{'0', '9'}}}, 1},
    {"graph", {{{0x21, 0x7E}}}, 1},
    {"lower", {{{'a', 'z'}}}, 1},
    {"print", {{{0x20, 0x7E}}}, 1},
    {"punct", {{{0x21, 0x2F}, {0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E}}}, 4},
    {"space", {{{'\t', '\r'}, {' ', ' '}}}, 2},
    {"upper", {{{'A', 'Z'}}}, 1},
    {"word", {{{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}}, 4},
    {"xdigit", {{{'0', '9'}, {'A', 'F'}, {'a', 'f'}}}, 3},
}};

// One item of a bracket class: a single character or a whole set.
struct ClassItem {
  bool isSet = false;
  Rune rune = 0;
  RuneSet set;
  std::size_t end = 0;
};

std::expected<ClassItem, Error> ReadItem(std::string_view pattern, std::size_t pos,
                                         std::uint16_t flags, ClassCache& cache) {
  ClassItem item;
  if (pattern[pos] != '\\') {
    item.rune = utf8::DecodeRune(pattern, pos).rune;
    item.end = CharEnd(pattern, pos);
    return item;
  }
  auto escape = ReadEscape(pattern, pos, flags, /*inBracket=*/true, cache);
  if (!escape) return std::unexpected(escape.error());
  item.end = escape->end;
  if (escape->kind == Escape::Kind::Class) {
    item.isSet = true;
    item.set = std::move(escape->set);
  } else {
    item.rune = escape->rune;
  }
  return item;
}

// A POSIX class at `pos` ("[:name:]" or "[:^name:]"): nothing when the text
// there is not shaped like one, so that its '[' is read as a literal.
std::optional<std::expected<ClassItem, Error>> ReadPosix(std::string_view pattern, std::size_t pos,
                                                         std::uint16_t flags, ClassCache& cache) {
  if (!pattern.substr(pos).starts_with("[:")) return std::nullopt;
  // Names are ASCII letters; stopping at the first other character keeps a
  // pattern full of "[:" from being scanned again and again to its end.
  std::size_t close = pos + 2;
  if (close < pattern.size() && pattern[close] == '^') ++close;
  // Tested by hand rather than with std::isalpha, whose answer for bytes
  // above 0x7F depends on the process locale: the same pattern must parse
  // the same way in every program that links the engine.
  auto asciiLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  while (close < pattern.size() && asciiLetter(pattern[close])) ++close;
  if (!pattern.substr(close).starts_with(":]")) return std::nullopt;
  std::string_view name = pattern.substr(pos + 2, close - pos - 2);
  const bool negated = name.starts_with('^');
  if (negated) name.remove_prefix(1);
  for (const PosixClass& posix : kPosixClasses) {
    if (posix.name != name) continue;
    ClassItem item;
    item.isSet = true;
    item.set = cache.Get("posix", name, negated, flags & FoldCase, [&] {
      RuneSet set;
      set.AddTable(unicode::Table(posix.ranges.data(), posix.count));
      return set;
    });
    item.end = close + 2;
    return item;
  }
  return std::unexpected(
      MakeError(ErrorCode::InvalidCharRange, pattern.substr(pos, close + 2 - pos)));
}

// Whether the '-' at `pos` may stand as a literal. It always may right after
// the opening bracket or right before the closing one; with Perl extensions
// anywhere it does not join a range.
bool DashAllowed(std::string_view pattern, std::size_t pos, bool first, std::uint16_t flags) {
  const bool last = pos + 1 < pattern.size() && pattern[pos + 1] == ']';
  return first || last || (flags & PerlX);
}

// A bracket's contents in two parts: characters and ranges as written,
// which case folding must still close, and named classes, already closed.
struct BracketParts {
  RuneSet written;
  RuneSet named;
};

// Reads one item, or a range lo-hi, starting at `pos`, into `parts`; returns
// the position after it.
std::expected<std::size_t, Error> ReadItemOrRange(std::string_view pattern, std::size_t pos,
                                                  std::uint16_t flags, ClassCache& cache,
                                                  BracketParts& parts) {
  if (auto posix = ReadPosix(pattern, pos, flags, cache)) {
    if (!*posix) return std::unexpected(posix->error());
    parts.named.AddSet((*posix)->set);
    return (*posix)->end;
  }
  auto lo = ReadItem(pattern, pos, flags, cache);
  if (!lo) return std::unexpected(lo.error());
  if (lo->isSet) {
    parts.named.AddSet(lo->set);
    return lo->end;
  }
  const std::size_t dash = lo->end;
  const bool range = dash + 1 < pattern.size() && pattern[dash] == '-' && pattern[dash + 1] != ']';
  if (!range) {
    parts.written.Add(lo->rune, lo->rune);
    return lo->end;
  }
  auto hi = ReadItem(pattern, dash + 1, flags, cache);
  if (!hi) return std::unexpected(hi.error());
  if (hi->isSet || hi->rune < lo->rune) {
    return std::unexpected(
        MakeError(ErrorCode::InvalidCharRange, pattern.substr(pos, hi->end - pos)));
  }
  parts.written.Add(lo->rune, hi->rune);
  return hi->end;
}

}  // namespace

std::expected<BracketClass, Error> ReadBracket(std::string_view pattern, std::size_t pos,
                                               std::uint16_t flags, ClassCache& cache) {
  auto missing = [&] {
    return std::unexpected(MakeError(ErrorCode::MissingBracket, pattern.substr(pos)));
  };
  std::size_t i = pos + 1;
  const bool negated = i < pattern.size() && pattern[i] == '^';
  if (negated) ++i;
  BracketParts parts;
  // A ']' right after the opening (and its '^') is a literal.
  for (bool first = true;; first = false) {
    if (i >= pattern.size()) return missing();
    if (pattern[i] == ']' && !first) break;
    if (pattern[i] == '-' && !DashAllowed(pattern, i, first, flags)) {
      return std::unexpected(
          MakeError(ErrorCode::InvalidCharRange, pattern.substr(i, CharEnd(pattern, i + 1) - i)));
    }
    auto next = ReadItemOrRange(pattern, i, flags, cache, parts);
    if (!next) return std::unexpected(next.error());
    i = *next;
  }
  BracketClass result;
  result.end = i + 1;
  if (flags & FoldCase) parts.written.FoldClose();
  result.set = std::move(parts.written);
  result.set.AddSet(parts.named);
  if (negated) {
    // Without ClassNL a negated class must not match a newline.
    if (!(flags & ClassNL)) result.set.Add('\n', '\n');
    result.set.Negate();
  } else {
    result.set.Normalize();
  }
  return result;
}

}  // namespace regexp::detail::parse
