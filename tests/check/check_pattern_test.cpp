// The verify button's logic: syntax flags from the option boxes, the compile
// step, and the verdict record of a whole check.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Src/check.h"

namespace velmora {

// Shows a verdict in failure messages, with the line breaks of its text escaped.
void PrintTo(const checkVerdict& v, std::ostream* os) {
  *os << "{" << v.title << ", " << testing::PrintToString(v.text) << ", " << v.icon << "}";
}

}  // namespace velmora

namespace {

using velmora::checkOptions;
using velmora::checkVerdict;

struct FlagCase {
  checkOptions options;
  std::uint16_t expected;
};

TEST(GetSyntaxFlags, EveryOptionCombination) {
  const FlagCase cases[] = {
      {{.multiLine = false, .singleLine = false, .ignoreCase = false}, 212},
      {{.multiLine = false, .singleLine = false, .ignoreCase = true}, 213},
      {{.multiLine = false, .singleLine = true, .ignoreCase = false}, 220},
      {{.multiLine = false, .singleLine = true, .ignoreCase = true}, 221},
      {{.multiLine = true, .singleLine = false, .ignoreCase = false}, 196},
      {{.multiLine = true, .singleLine = false, .ignoreCase = true}, 197},
      {{.multiLine = true, .singleLine = true, .ignoreCase = false}, 204},
      {{.multiLine = true, .singleLine = true, .ignoreCase = true}, 205},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velmora::getSyntaxFlags(c.options), c.expected)
        << "multiLine " << c.options.multiLine << " singleLine " << c.options.singleLine
        << " ignoreCase " << c.options.ignoreCase;
  }
}

TEST(GetSyntaxFlags, StartUpStateIsIgnoreCaseOnly) {
  EXPECT_EQ(velmora::getSyntaxFlags(checkOptions{}), 213);
}

TEST(CreateRegex, CompilesLeftmostFirstUnderTheGivenFlags) {
  const auto re = velmora::createRegex("a+", 213);
  ASSERT_TRUE(re.has_value());
  EXPECT_EQ((*re)->String(), "a+");
  EXPECT_TRUE((*re)->MatchString("xAx"));  // FoldCase from the flags
  // Leftmost-first prefers the first alternative; leftmost-longest would take "ab".
  const auto alternation = velmora::createRegex("a|ab", 213);
  ASSERT_TRUE(alternation.has_value());
  EXPECT_EQ((*alternation)->FindString("ab"), "a");
}

TEST(CreateRegex, ReportsTheParserError) {
  const auto re = velmora::createRegex("(abc", 213);
  ASSERT_FALSE(re.has_value());
  EXPECT_EQ(re.error().Text(), "error parsing regexp: missing closing ): `(abc`");
}

const checkVerdict Matched{"匹配成功", "结果正确。\n输入的数据与正则表达式匹配。", 64};
const checkVerdict NotMatched{"匹配失败", "结果错误。\n输入的数据与正则表达式不匹配。", 48};
const checkVerdict PatternEmpty{"关键内容为空", "请填写 [正则表达式] 。", 48};
const checkVerdict ContentEmpty{"关键内容为空", "请填写 [检验的内容] 。", 48};
const checkVerdict BothEmpty{"关键内容为空", "请填写 [正则表达式][检验的内容] 。", 48};

checkVerdict syntaxError(const std::string& message) {
  return {"非法内容", "[正则表达式]格式有错，请检查：\r\n\r\n" + message, 16};
}

constexpr checkOptions StartUp{};
constexpr checkOptions CaseSensitive{.multiLine = false, .singleLine = false, .ignoreCase = false};
constexpr checkOptions MultiLine{.multiLine = true, .singleLine = false, .ignoreCase = false};
constexpr checkOptions SingleLine{.multiLine = false, .singleLine = true, .ignoreCase = false};

struct VerdictCase {
  std::string pattern;
  std::string content;
  checkOptions options;
  checkVerdict expected;
};

void expectVerdicts(const std::vector<VerdictCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(velmora::checkPattern(c.pattern, c.content, c.options), c.expected)
        << "pattern " << testing::PrintToString(c.pattern) << ", content "
        << testing::PrintToString(c.content) << ", flags " << velmora::getSyntaxFlags(c.options);
  }
}

TEST(CheckPattern, EmptyInputsAreNamedBeforeCompiling) {
  expectVerdicts({
      {"", "abc", StartUp, PatternEmpty},
      {" \r\n\u3000 \r\n", "abc", StartUp, PatternEmpty},  // only blanks and line breaks
      {"abc", "", StartUp, ContentEmpty},
      {"abc", " \u3000\u3000 ", StartUp, ContentEmpty},  // only blanks and ideographic spaces
      {"", "", StartUp, BothEmpty},
      {"\r\n", "  ", StartUp, BothEmpty},
      {"(", "", StartUp, ContentEmpty},  // a bad pattern is not compiled
      {"", "(", StartUp, PatternEmpty},
  });
}

TEST(CheckPattern, SyntaxErrorShowsTheParserMessage) {
  expectVerdicts({
      {"(abc", "abc", StartUp, syntaxError("error parsing regexp: missing closing ): `(abc`")},
      {"a\r\n)", "a", StartUp, syntaxError("error parsing regexp: unexpected ): `a)`")},
      {"a **", "a", MultiLine,
       syntaxError("error parsing regexp: invalid nested repetition operator: `**`")},
      {"[z-a]", "a", SingleLine,
       syntaxError("error parsing regexp: invalid character class range: `z-a`")},
  });
}

TEST(CheckPattern, MatchesTheNormalisedContent) {
  expectVerdicts({
      {"abc", "xABCx", StartUp, Matched},  // the start-up state ignores case
      {"abc", "xABCx", CaseSensitive, NotMatched},
      {"^abc$", " abc ", StartUp, Matched},  // blanks at both ends are trimmed
      {"^abc$", "\u3000abc\u3000", StartUp, Matched},
      {"^ abc$", "\u3000 abc", StartUp, NotMatched},   // the blank in the pattern is removed
      {"^\\x20abc$", "\u3000 abc", StartUp, Matched},  // the blank after U+3000 stays in content
      {"a b\r\nc", "xabcx", CaseSensitive, Matched},   // a pattern over two lines
      {"a\u3000bc", "abc", CaseSensitive, Matched},
      {"^\\x20$", " \u3000 \u3000", CaseSensitive, Matched},  // each trim on its own character
      {"^\\n$", "\r\n", CaseSensitive, Matched},              // a single line break is one LF
      {"^abc\\ndef$", "abc\r\ndef", CaseSensitive, Matched},  // CRs are removed
      {"\\r", "abc\r\ndef", CaseSensitive, NotMatched},
      {"^def$", "abc\r\ndef", CaseSensitive, NotMatched},
      {"^def$", "abc\r\ndef", MultiLine, Matched},
      {"^abc$", "abc\r\ndef", MultiLine, Matched},
      {"a.c", "a\r\nc", CaseSensitive, NotMatched},
      {"a.c", "a\r\nc", MultiLine, NotMatched},
      {"a.c", "a\r\nc", SingleLine, Matched},
      {"a[^b]c", "a\r\nc", CaseSensitive, Matched},  // ClassNL is always on
      {"\\p{Han}", "中文", CaseSensitive, Matched},  // UnicodeGroups is always on
      {"(?i)ABC", "abc", CaseSensitive, Matched},    // PerlX is always on
      {"b", "abc", CaseSensitive, Matched},          // the search is unanchored
      {"\\Aab|abc", "abc", CaseSensitive, Matched},
  });
}

TEST(CheckPattern, SearchesTheWholeContent) {
  const std::string longContent = std::string(1 << 20, 'a') + "needle";
  expectVerdicts({
      {"needle$", longContent, StartUp, Matched},
      {"^a{3}needle", longContent, StartUp, NotMatched},
  });
}

}  // namespace
