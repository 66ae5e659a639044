// The error value: each code's text, and the whole message as the tool shows
// it. Which pattern gives which code and fragment is tested with each construct.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Regexp/regexp.h"
#include "Regexp/syntax/parse.h"
#include "parse_support.h"

namespace regexp::detail {
namespace {

using namespace test_support;

// Checks error reporting at two levels: CodeText is asked for the bare text of each listed code,
// then failing patterns are compiled and the finished message is compared. The second table embeds
// texts from the first, so rewording a code usually means changing both. NestingDepth and TooLarge
// appear only in the first table. The two tests are plain loops over rows that share no state, so
// they can run in either order.
TEST(SyntaxErrors, CodeTexts) {
  const std::vector<std::pair<ErrorCode, std::string>> rows = {
      {ErrorCode::MissingParen, "missing closing )"},
      {ErrorCode::UnexpectedParen, "unexpected )"},
      {ErrorCode::MissingBracket, "missing closing ]"},
      {ErrorCode::InvalidCharRange, "invalid character class range"},
      {ErrorCode::MissingRepeatArgument, "missing argument to repetition operator"},
      {ErrorCode::InvalidRepeatOp, "invalid nested repetition operator"},
      {ErrorCode::InvalidRepeatSize, "invalid repeat count"},
      {ErrorCode::InvalidEscape, "invalid escape sequence"},
      {ErrorCode::TrailingBackslash, "trailing backslash at end of expression"},
      {ErrorCode::InvalidNamedCapture, "invalid named capture"},
      {ErrorCode::InvalidPerlOp, "invalid or unsupported Perl syntax"},
      {ErrorCode::InvalidUTF8, "invalid UTF-8"},
      {ErrorCode::NestingDepth, "expression nests too deeply"},
      {ErrorCode::TooLarge, "expression too large"},
  };
  for (const auto& [code, text] : rows) EXPECT_EQ(CodeText(code), text);
}

// The error value's text, exactly as the tool shows it.
TEST(SyntaxErrors, ErrorText) {
  // A message is a fixed prefix, the code's text, a colon and the faulty fragment in backquotes.
  // The fragment may be just part of the pattern: `[z-a]` yields `z-a`, while the trailing
  // backslash yields an empty fragment, hence two adjacent backquotes.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"(a", "error parsing regexp: missing closing ): `(a`"},
      {"a)", "error parsing regexp: unexpected ): `a)`"},
      {"[a", "error parsing regexp: missing closing ]: `[a`"},
      {"[z-a]", "error parsing regexp: invalid character class range: `z-a`"},
      {"*", "error parsing regexp: missing argument to repetition operator: `*`"},
      {"a**", "error parsing regexp: invalid nested repetition operator: `**`"},
      {"a{1001}", "error parsing regexp: invalid repeat count: `{1001}`"},
      {"\\8", "error parsing regexp: invalid escape sequence: `\\8`"},
      {"a\\", "error parsing regexp: trailing backslash at end of expression: ``"},
      {"(?P<>a)", "error parsing regexp: invalid named capture: `(?P<>`"},
      {"(?<n>a)", "error parsing regexp: invalid or unsupported Perl syntax: `(?<`"},
      {"\xFF", "error parsing regexp: invalid UTF-8: `\xFF`"},
  };
  for (const auto& [pattern, text] : rows) {
    auto re = FullCompile(pattern, Perl, false);
    // This check has to be fatal, because error() may be read only when the result holds no value.
    ASSERT_FALSE(re.has_value()) << pattern;
    EXPECT_EQ(re.error().Text(), text);
  }
}

}  // namespace
}  // namespace regexp::detail
