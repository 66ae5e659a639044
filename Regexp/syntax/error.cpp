// Texts of the parser's error codes and the message an error value shows.

#include "Regexp/syntax/error.h"

namespace regexp {

// Each text is a string literal, so the returned view stays valid for the whole run. The switch
// has no default, which lets a compiler warn when a new code has no text here.
std::string_view CodeText(ErrorCode code) {
  switch (code) {
    case ErrorCode::MissingParen: return "missing closing )";
    case ErrorCode::UnexpectedParen: return "unexpected )";
    case ErrorCode::MissingBracket: return "missing closing ]";
    case ErrorCode::InvalidCharRange: return "invalid character class range";
    case ErrorCode::MissingRepeatArgument: return "missing argument to repetition operator";
    case ErrorCode::InvalidRepeatOp: return "invalid nested repetition operator";
    case ErrorCode::InvalidRepeatSize: return "invalid repeat count";
    case ErrorCode::InvalidEscape: return "invalid escape sequence";
    case ErrorCode::TrailingBackslash: return "trailing backslash at end of expression";
    case ErrorCode::InvalidNamedCapture: return "invalid named capture";
    case ErrorCode::InvalidPerlOp: return "invalid or unsupported Perl syntax";
    case ErrorCode::InvalidUTF8: return "invalid UTF-8";
    case ErrorCode::NestingDepth: return "expression nests too deeply";
    case ErrorCode::TooLarge: return "expression too large";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "unknown error";
}

// MissingParen with Expr "a(b" gives "error parsing regexp: missing closing ): `a(b`".
std::string Error::Text() const {
  std::string text = "error parsing regexp: ";
  text += CodeText(Code);
  text += ": `";
  // Appended unescaped, so a backquote within the fragment shows up as it is.
  text += Expr;
  text += '`';
  return text;
}

}  // namespace regexp
