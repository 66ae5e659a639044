// The parser's error value: a code and the fragment of the pattern at fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace regexp {

enum class ErrorCode : std::uint8_t {
  MissingParen,           // "missing closing )"
  UnexpectedParen,        // "unexpected )"
  MissingBracket,         // "missing closing ]"
  InvalidCharRange,       // "invalid character class range"
  MissingRepeatArgument,  // "missing argument to repetition operator"
  InvalidRepeatOp,        // "invalid nested repetition operator"
  InvalidRepeatSize,      // "invalid repeat count"
  InvalidEscape,          // "invalid escape sequence"
  TrailingBackslash,      // "trailing backslash at end of expression"
  InvalidNamedCapture,    // "invalid named capture"
  InvalidPerlOp,          // "invalid or unsupported Perl syntax"
  InvalidUTF8,            // "invalid UTF-8"
  NestingDepth,           // "expression nests too deeply"
  TooLarge,               // "expression too large"
};

// The code's text, as the error message shows it.
std::string_view CodeText(ErrorCode code);

struct Error {
  ErrorCode Code;
  std::string Expr;  // the fragment of the pattern at fault

  // "error parsing regexp: " + code text + ": `" + Expr + "`"
  std::string Text() const;

  bool operator==(const Error&) const = default;
};

}  // namespace regexp
