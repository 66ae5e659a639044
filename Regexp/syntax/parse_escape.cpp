// Backslash escapes (single characters, octal and hex codes, Perl and Unicode
// classes, assertions, \Q) and counted-repetition braces, read from the pattern.

#include <array>

#include "Regexp/flags.h"
#include "Regexp/syntax/parse_internal.h"

namespace regexp::detail::parse {
namespace {

using Kind = Escape::Kind;

// The Perl classes list ASCII only. Case folding can still widen them: under FoldCase, NamedClass
// closes `\w` over the orbits of k and s, which brings in the Kelvin sign and the long s.
constexpr std::array<unicode::Range, 1> kDigit{{{'0', '9'}}};
// Vertical tab (11) is deliberately absent: \s is Perl's old set.
constexpr std::array<unicode::Range, 3> kSpace{{{'\t', '\n'}, {'\f', '\r'}, {' ', ' '}}};
constexpr std::array<unicode::Range, 4> kWord{{{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}};

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns -1 for a non-hex character, so callers use the sign to find where the digits end, and
// must test it before adding the value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Escape CharEscape(Rune r, std::size_t end) {
  Escape e;
  e.kind = Kind::Char;
  e.rune = r;
  e.end = end;
  return e;
}

Escape ClassEscape(RuneSet set, std::size_t end) {
  Escape e;
  e.kind = Kind::Class;
  e.set = std::move(set);
  e.end = end;
  return e;
}

// The fragment from the backslash up to and including the character at
// `fault`, or to the end of the pattern when the escape is cut off there.
Error BadEscape(std::string_view pattern, std::size_t start, std::size_t fault) {
  // CharEnd keeps a multi-byte character whole, so the fragment never ends in the middle of a
  // UTF-8 sequence.
  const std::size_t end = fault >= pattern.size() ? pattern.size() : CharEnd(pattern, fault);
  return MakeError(ErrorCode::InvalidEscape, pattern.substr(start, end - start));
}

// \0, \0o, \0oo, and \1-\7 followed by at least one more octal digit: three
// digits at most in all. `pos` is the first digit.
std::optional<Escape> ReadOctal(std::string_view pattern, std::size_t pos) {
  // A lone `\1` or `\18` yields nothing, which ReadEscape turns into an error, while `\08` reads
  // as rune 0 and leaves the 8 to be read as the next character.
  const bool leadingZero = pattern[pos] == '0';
  const bool moreDigits = pos + 1 < pattern.size() && IsOctal(pattern[pos + 1]);
  if (!IsOctal(pattern[pos]) || (!leadingZero && !moreDigits)) return std::nullopt;
  Rune value = 0;
  std::size_t i = pos;
  // The bound of three digits also caps the value at 0777, or 511. In `\1234` the loop reads 1,
  // 10, 83 and stops, so the result is 'S' and the 4 stays in the pattern.
  for (; i < pattern.size() && i < pos + 3 && IsOctal(pattern[i]); ++i) {
    value = value * 8 + (pattern[i] - '0');
  }
  return CharEscape(value, i);
}

// \xHH or \x{H...}; `start` is the backslash.
std::expected<Escape, Error> ReadHex(std::string_view pattern, std::size_t start) {
  std::size_t i = start + 2;
  if (i < pattern.size() && pattern[i] == '{') {
    Rune value = 0;
    int digits = 0;
    for (++i; i < pattern.size() && HexValue(pattern[i]) >= 0; ++i, ++digits) {
      // Saturate just past the limit so that long inputs cannot overflow.
      value = std::min<Rune>(value * 16 + HexValue(pattern[i]), MaxRune + 1);
    }
    if (i >= pattern.size() || pattern[i] != '}')
      return std::unexpected(BadEscape(pattern, start, i));
    // `\x{}` and values beyond MaxRune are noticed only at the closing brace, so the fragment
    // shows the whole escape. Leading zeros are harmless, since the limit is on the value and not
    // on the number of digits.
    if (digits == 0 || value > MaxRune) return std::unexpected(BadEscape(pattern, start, i));
    return CharEscape(value, i + 1);
  }
  Rune value = 0;
  // Without braces exactly two digits are required: `\x41` gives 4 * 16 + 1 = 65, and `\x4g` fails
  // with the g included in the fragment.
  for (std::size_t k = 0; k < 2; ++k, ++i) {
    if (i >= pattern.size() || HexValue(pattern[i]) < 0) {
      return std::unexpected(BadEscape(pattern, start, i));
    }
    value = value * 16 + HexValue(pattern[i]);
  }
  return CharEscape(value, i);
}

// Lookup order matters if a name is known in more than one place: "Any" comes first, then
// categories, and scripts only when no category matches.
std::optional<unicode::Table> UnicodeTable(std::string_view name) {
  static constexpr std::array<unicode::Range, 1> kAny{{{0, MaxRune}}};
  if (name == "Any") return unicode::Table(kAny);
  if (auto category = unicode::Category(name)) return category;
  return unicode::Script(name);
}

// \pX, \p{Name}, \p{^Name} and the \P forms; `start` is the backslash.
std::expected<Escape, Error> ReadUnicodeClass(std::string_view pattern, std::size_t start,
                                              std::uint16_t flags, ClassCache& cache) {
  // The capital P and a '^' inside the braces each flip the sense, so `\P{^L}` means the same as
  // `\p{L}`.
  bool negated = pattern[start + 1] == 'P';
  const std::size_t open = start + 2;
  if (open >= pattern.size()) {
    return std::unexpected(MakeError(ErrorCode::InvalidCharRange, pattern.substr(start)));
  }
  std::string_view name;
  std::size_t end = 0;
  if (pattern[open] == '{') {
    // With no closing brace the name has no known end, so the error fragment runs to the end of
    // the pattern.
    const std::size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) {
      return std::unexpected(MakeError(ErrorCode::InvalidCharRange, pattern.substr(start)));
    }
    name = pattern.substr(open + 1, close - open - 1);
    end = close + 1;
    // The '^' comes off before the lookup and the cache key, which lets `\P{L}` and `\p{^L}` share
    // one cached set. It negates only inside braces.
    if (name.starts_with('^')) {
      negated = !negated;
      name.remove_prefix(1);
    }
  } else {
    end = CharEnd(pattern, open);
    name = pattern.substr(open, end - open);
  }
  const std::optional<unicode::Table> table = UnicodeTable(name);
  // The name is resolved before the cache is asked, so an unknown name never gets an entry.
  if (!table) {
    return std::unexpected(
        MakeError(ErrorCode::InvalidCharRange, pattern.substr(start, end - start)));
  }
  // Get returns a reference into the cache and ClassEscape takes its set by value, so the escape
  // owns a copy. Moving from it later leaves the cached set intact.
  return ClassEscape(cache.Get("p", name, negated, flags & FoldCase,
                               [&] {
                                 RuneSet set;
                                 set.AddTable(*table);
                                 return set;
                               }),
                     end);
}

// Expects a lower-case d, s or w, with w handled by the default branch. The set is returned plain,
// because ClassCache::Get folds and negates it through NamedClass.
RuneSet PerlClass(char letter) {
  RuneSet set;
  switch (letter) {
    case 'd':
      set.AddTable(kDigit);
      break;
    case 's':
      set.AddTable(kSpace);
      break;
    default:
      set.AddTable(kWord);
      break;
  }
  return set;
}

std::optional<Op> AssertionFor(char letter) {
  switch (letter) {
    case 'A':
      return Op::BeginText;
    case 'z':
      return Op::EndText;
    case 'b':
      return Op::WordBoundary;
    case 'B':
      return Op::NoWordBoundary;
    default:
      return std::nullopt;
  }
}

std::optional<Rune> ControlFor(char letter) {
  switch (letter) {
    case 'a':
      return 7;
    case 'f':
      return 12;
    case 't':
      return 9;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 'v':
      return 11;
    default:
      return std::nullopt;
  }
}

// An escape whose character after the backslash is an ASCII letter.
std::expected<Escape, Error> ReadLetterEscape(std::string_view pattern, std::size_t start,
                                              std::uint16_t flags, bool inBracket,
                                              ClassCache& cache) {
  const char letter = pattern[start + 1];
  const std::size_t end = start + 2;
  const bool perlX = flags & PerlX;
  // Control characters and hex codes are tried before any flag is looked at, so they work in every
  // syntax mode, inside brackets as well as outside.
  if (auto control = ControlFor(letter)) return CharEscape(*control, end);
  if (letter == 'x') return ReadHex(pattern, start);
  if ((letter == 'p' || letter == 'P') && (flags & UnicodeGroups)) {
    return ReadUnicodeClass(pattern, start, flags, cache);
  }
  const bool perlClass = std::string_view("dswDSW").find(letter) != std::string_view::npos;
  if (perlClass && perlX) {
    const bool negated = letter >= 'A' && letter <= 'Z';
    // Setting bit 0x20 lower-cases an ASCII letter: 'D' is 0x44 and becomes 0x64, 'd'. `\d` and
    // `\D` then use the same name and differ only in the negated part of the key.
    const char lower = static_cast<char>(letter | 0x20);
    return ClassEscape(cache.Get("perl", std::string_view(&lower, 1), negated, flags & FoldCase,
                                 [&] { return PerlClass(lower); }),
                       end);
  }
  if (perlX && !inBracket) {
    if (auto op = AssertionFor(letter)) {
      Escape e;
      e.kind = Kind::Assertion;
      e.assertion = *op;
      e.end = end;
      return e;
    }
    // Only the opening `\Q` is consumed here; `end` points at the first quoted character, and
    // reading the quoted text is left to the caller.
    if (letter == 'Q') {
      Escape e;
      e.kind = Kind::Quote;
      e.end = end;
      return e;
    }
  }
  // Reached by unknown letters and also by known ones whose flag is off or which are refused in
  // brackets, such as `\pL` without UnicodeGroups or `\b` in a class.
  return std::unexpected(BadEscape(pattern, start, start + 1));
}

}  // namespace

std::expected<Escape, Error> ReadEscape(std::string_view pattern, std::size_t pos,
                                        std::uint16_t flags, bool inBracket, ClassCache& cache) {
  const std::size_t next = pos + 1;
  if (next >= pattern.size()) {
    return std::unexpected(MakeError(ErrorCode::TrailingBackslash, ""));
  }
  const char c = pattern[next];
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
  // pass as ASCII.
  if (static_cast<unsigned char>(c) >= RuneSelf) {
    return std::unexpected(BadEscape(pattern, pos, next));
  }
  if (IsDigit(c)) {
    // A digit that starts no octal code would be a back-reference.
    if (auto octal = ReadOctal(pattern, next)) return *octal;
    return std::unexpected(BadEscape(pattern, pos, next));
  }
  if (IsLetter(c)) return ReadLetterEscape(pattern, pos, flags, inBracket, cache);
  // What remains is ASCII that is neither digit nor letter, and it stands for itself: `\.` is a
  // plain dot and `\\` a backslash.
  return CharEscape(static_cast<unsigned char>(c), next + 1);
}

std::optional<Count> ReadCount(std::string_view pattern, std::size_t pos) {
  std::size_t i = pos + 1;
  // Reads digits from the shared position `i` and leaves it at the first non-digit. No digits
  // gives nothing, which is why `{,5}` is not a count.
  auto number = [&]() -> std::optional<int> {
    const std::size_t first = i;
    int value = 0;
    for (; i < pattern.size() && IsDigit(pattern[i]); ++i) {
      // Clamping at every step keeps the product small: the largest intermediate value is 1001 *
      // 10 + 9 = 10019, however many digits follow.
      value = std::min(value * 10 + (pattern[i] - '0'), MaxRepeat + 1);
    }
    if (i == first) return std::nullopt;
    return value;
  };
  Count count;
  std::optional<int> min = number();
  if (!min || i >= pattern.size()) return std::nullopt;
  // `{3}` keeps this equal pair; a comma then replaces max, with -1 for `{3,}` or with the second
  // number. The two are not compared, so `{5,2}` is returned with min 5 and max 2.
  count.min = count.max = *min;
  if (pattern[i] == ',') {
    ++i;
    if (i < pattern.size() && pattern[i] == '}') {
      count.max = -1;
    } else {
      std::optional<int> max = number();
      if (!max) return std::nullopt;
      count.max = *max;
    }
  }
  if (i >= pattern.size() || pattern[i] != '}') return std::nullopt;
  count.end = i + 1;
  return count;
}

}  // namespace regexp::detail::parse
