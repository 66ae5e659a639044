// The text forms of the check logic: the pattern's standard form, the form of
// the text under test that is searched, and the length label's text.
#include <algorithm>
#include <string>
#include <string_view>

#include "Regexp/unicode/unicode.h"
#include "Regexp/unicode/utf8.h"
#include "Src/check.h"

namespace velmora {
namespace {

constexpr std::string_view IdeographicSpace = "\u3000";
constexpr std::string_view Blank = " ";

// The whole characters at the start of `text` that have the White_Space
// property, in bytes. A byte that starts no valid sequence reads as U+FFFD,
// which is not white space, so it ends the run.
std::size_t leadingWhiteSpace(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto d = regexp::utf8::DecodeRune(text, pos);
    if (!regexp::unicode::IsWhiteSpace(d.rune)) break;
    pos += static_cast<std::size_t>(d.width);
  }
  return pos;
}

// Where the trailing run of White_Space characters of `text` begins.
std::size_t trailingWhiteSpaceStart(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const auto d = regexp::utf8::DecodeLastRune(text, end);
    if (!regexp::unicode::IsWhiteSpace(d.rune)) break;
    end -= static_cast<std::size_t>(d.width);
  }
  return end;
}

std::string_view trimWhiteSpace(std::string_view text) {
  text.remove_prefix(leadingWhiteSpace(text));
  return text.substr(0, trailingWhiteSpaceStart(text));
}

// Strips every repetition of `piece` from both ends of `text`.
std::string_view trimPiece(std::string_view text, std::string_view piece) {
  while (text.starts_with(piece)) text.remove_prefix(piece.size());
  while (text.ends_with(piece)) text.remove_suffix(piece.size());
  return text;
}

// Removes the occurrences of `piece` found in one left-to-right scan; pieces
// that only come together once others are cut out are kept.
std::string removeAll(std::string_view text, std::string_view piece) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0;;) {
    const std::size_t found = text.find(piece, pos);
    out.append(text.substr(pos, found - pos));
    if (found == std::string_view::npos) return out;
    pos = found + piece.size();
  }
}

// A text of many megabytes is copied once, its bytes going straight to their places.
std::string removeByte(std::string_view text, char byte) {
  std::string out(text.size(), '\0');
  const auto end = std::remove_copy(text.begin(), text.end(), out.begin(), byte);
  out.erase(end, out.end());
  return out;
}

}  // namespace

// The order matters: the trim sees the text as typed, and the removals run
// one after another on what the previous one left.
std::string getNormalPattern(std::string_view pattern) {
  std::string out = removeByte(trimWhiteSpace(pattern), '\r');
  out = removeByte(out, '\n');
  out = removeAll(out, IdeographicSpace);
  return removeByte(out, ' ');
}

// Blanks first, then ideographic spaces: a text that starts with an
// ideographic space and then a blank keeps the blank.
std::string getNormalContent(std::string_view content) {
  return removeByte(trimPiece(trimPiece(content, Blank), IdeographicSpace), '\r');
}

std::string getLengthText(std::string_view content) {
  const auto crs = std::count(content.begin(), content.end(), '\r');
  return getLengthText(content.size() - static_cast<std::size_t>(crs));
}

std::string getLengthText(std::size_t utf8Length) {
  return "长度为:" + std::to_string(utf8Length);
}

}  // namespace velmora
