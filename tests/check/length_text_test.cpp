// The length label counts UTF-8 bytes of the text with CRs removed.
#include <gtest/gtest.h>

#include <string>

#include "Src/check.h"

namespace {

struct LengthCase {
  std::string content;
  std::string expected;
};

TEST(GetLengthText, CountsBytesWithoutCarriageReturns) {
  const LengthCase cases[] = {
      {"", "长度为:0"},
      {"a", "长度为:1"},
      {"中文", "长度为:6"},              // three bytes per Chinese character
      {"a\r\nb", "长度为:3"},            // a typed line break counts 1
      {"\xF0\x9F\x98\x80", "长度为:4"},  // beyond U+FFFF: four bytes
      {"  a  ", "长度为:5"},             // no trimming
      {"\r\r\r", "长度为:0"},
      {std::string(1, '\0') + "x", "长度为:2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velmora::getLengthText(c.content), c.expected) << "content: " << c.content;
  }
}

}  // namespace
