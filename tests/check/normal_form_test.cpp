// The standard form of a pattern and the searched form of the text under
// test: which characters are trimmed or removed, and in what order.
#include <gtest/gtest.h>

#include <string>

#include "Src/check.h"

namespace {

struct NormalCase {
  std::string input;
  std::string expected;
};

TEST(GetNormalPattern, TrimsWhiteSpaceThenRemovesLineBreaksAndSpaces) {
  const NormalCase cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"a b\r\nc", "abc"},        // written over two lines with a blank
      {"a\u3000b", "ab"},         // ideographic space inside
      {"  \r\n\u3000 \r\n", ""},  // only blanks and line breaks
      {"\t\v\f\u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000a\t\u00A0",
       "a"},                                         // every kind of white space at the ends
      {"a\tb", "a\tb"},                              // a tab inside stays
      {"a\u00A0b", "a\u00A0b"},                      // so does a no-break space
      {"a\u2003b", "a\u2003b"},                      // and an em space
      {"\ta\t b\t", "a\tb"},                         // blanks go everywhere, tabs only at the ends
      {"a\rb\nc", "abc"},                            // a lone CR or LF inside
      {"\u200Ba", "\u200Ba"},                        // zero width space is not White_Space
      {"\xFF - \xFF", "\xFF-\xFF"},                  // an invalid byte stops the trim
      {" \xE3\x80 -", "\xE3\x80-"},                  // so does a cut-off ideographic space
      {"\xE3\r\x80\x80x", "x"},                      // an ideographic space made by removing a CR
      {"\xE3\x80 \x80x", "\xE3\x80\x80x"},           // one made by removing a blank stays
      {"\xE3\xE3\x80\x80\x80\x80", "\xE3\x80\x80"},  // removal runs in one scan
      {"\\x20 \\s", "\\x20\\s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velmora::getNormalPattern(c.input), c.expected) << "pattern: " << c.input;
  }
}

TEST(GetNormalContent, TrimsBlanksThenIdeographicSpacesAndRemovesCarriageReturns) {
  const NormalCase cases[] = {
      {"", ""},
      {" abc ", "abc"},
      {"   abc", "abc"},
      {"\u3000\u3000abc\u3000", "abc"},
      {"  \u3000\u3000abc\u3000  ", "abc"},  // blanks outside ideographic spaces
      {"\u3000 abc", " abc"},                // the blank after the ideographic space stays
      {"abc \u3000", "abc "},
      {"  \u3000 \u3000", " "},
      {" \u3000\u3000 ", ""},  // only blanks and ideographic spaces
      {"\r\n", "\n"},          // a single line break is not empty
      {"abc\r\ndef\r\n", "abc\ndef\n"},
      {"a \u3000\tb", "a \u3000\tb"},  // nothing inside is touched but CR
      {"\tabc\t", "\tabc\t"},          // tabs are not trimmed
      {"\u00A0abc", "\u00A0abc"},
      {"\r abc", " abc"},                  // a CR at the start shields the blank
      {"abc \r", "abc "},                  // a CR at the end shields the blank from the trim
      {"\xFF \xE3\x80", "\xFF \xE3\x80"},  // invalid bytes are kept as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velmora::getNormalContent(c.input), c.expected) << "content: " << c.input;
  }
}

}  // namespace
