// An edit control's UTF-16 text seen as UTF-8: its length without CRs, counted in place, its
// UTF-8 form and its searched form, all as the system's converter would make them.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>

#include "Regexp/unicode/utf8.h"
#include "Src/check.h"

namespace {

// UTF-8 of a UTF-16 text, written out unit by unit as the system's converter does it: a pair
// gives one four-byte character, a surrogate without its partner gives U+FFFD.
std::string ReferenceUtf8(std::u16string_view text) {
  std::string out;
  const auto put = [&out](char32_t c) {
    regexp::utf8::AppendRune(out, static_cast<regexp::Rune>(c));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit < 0xDC00;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      put(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      put(0xFFFD);
    } else {
      put(unit);
    }
  }
  return out;
}

// A text of up to 300 units: 'a' with one unit of `specials` in every `spacing` on average.
// Sparse specials leave whole blocks of ASCII between them and dense ones leave none, so that a
// conversion that takes many units at a time meets the specials at every offset of a block.
std::u16string GeneratedText(std::mt19937& random, std::span<const char16_t> specials,
                             unsigned spacing) {
  std::uniform_int_distribution<std::size_t> pick(0, specials.size() - 1);
  std::u16string text(std::uniform_int_distribution<std::size_t>(0, 300)(random), u'\0');
  for (char16_t& unit : text) unit = random() % spacing ? u'a' : specials[pick(random)];
  return text;
}

TEST(Utf8LengthWithoutCr, CountsTheUtf8BytesOfAUtf16TextWithoutItsCarriageReturns) {
  struct Case {
    const char* what;
    std::u16string text;
    std::size_t expected;
  };
  const Case cases[] = {
      {"empty", u"", 0},
      {"ASCII", u"abc xyz", 7},
      {"CR LF counts 1, a lone CR nothing", u"a\r\nb\r", 3},
      {"two-byte characters", u"\u00E9\u07FF", 4},
      {"CJK: three bytes each", u"\u4E2D\u6587", 6},
      {"last three-byte character", u"\uFFFF", 3},
      {"surrogate pair: four bytes", u"\U0001F600", 4},
      {"two pairs in a row", u"\U0001F600\U00010000", 8},
      {"lone high surrogate at the end", u"a\xD83D", 4},
      {"lone low surrogate at the start",
       u"\xDE00"
       u"a",
       4},
      {"low before high is no pair", u"\xDE00\xD83D", 6},
      {"high, high, low: one lone and one pair", u"\xD83D\xD83D\xDE00", 7},
      {"high, CR, low: no pair, CR dropped", u"\xD83D\r\xDE00", 6},
      {"NUL counts 1", std::u16string(1, u'\0') + u"x", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velmora::utf8LengthWithoutCr(c.text), c.expected) << c.what;
    // The same count as the label's text of the converted text.
    EXPECT_EQ(velmora::getLengthText(velmora::utf8LengthWithoutCr(c.text)),
              velmora::getLengthText(ReferenceUtf8(c.text)))
        << c.what;
  }
}

// Generated texts with units that meet at every boundary that matters (ASCII, CR, LF, two- and
// three-byte limits, both surrogate halves).
TEST(Utf8LengthWithoutCr, AgreesWithTheConvertedTextOnGeneratedTexts) {
  const char16_t units[] = {u'a',   u'\r',  u'\n',  0x7F,   0x80,   0x7FF,  0x800,
                            0x4E2D, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000};
  std::mt19937 random(20261216);
  for (unsigned round = 0; round < 2000; ++round) {
    const std::u16string text = GeneratedText(random, units, 1 + round % 40);
    std::string utf8 = ReferenceUtf8(text);
    std::erase(utf8, '\r');
    ASSERT_EQ(velmora::utf8LengthWithoutCr(text), utf8.size()) << "round " << round;
  }
}

TEST(Utf8FromUtf16, MakesWhatTheSystemsConverterMakes) {
  const std::u16string cases[] = {
      u"",
      u"plain ASCII, longer than one block of four: 0123456789",
      u"a\r\nb",
      u"\u00E9\u07FF\u0800\u4E2D\u6587\uFFFF",
      u"\U0001F600\U00010000\U0010FFFF",
      u"a\xD83D",
      u"\xDE00"
      u"abcdefgh",
      u"\xD83D\xD83D\xDE00",
      u"abc\xD83D\rdefg\xDE00",
      std::u16string(1, u'\0') + u"x",
  };
  for (const std::u16string& text : cases) {
    EXPECT_EQ(velmora::utf8FromUtf16(text), ReferenceUtf8(text))
        << testing::PrintToString(ReferenceUtf8(text));
  }
}

TEST(Utf8FromUtf16, AgreesWithTheReferenceOnGeneratedTexts) {
  const char16_t units[] = {u'a',  u'b',   u'\r',  u'\n',  0x7F,   0x80,   0x7FF,
                            0x800, 0x4E2D, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000};
  std::mt19937 random(1216);
  for (unsigned round = 0; round < 2000; ++round) {
    const std::u16string text = GeneratedText(random, units, 1 + round % 40);
    ASSERT_EQ(velmora::utf8FromUtf16(text), ReferenceUtf8(text)) << "round " << round;
  }
}

// The searched form made straight from UTF-16: trims and CR removal as getNormalContent does
// them on UTF-8, with the characters of every width and the surrogates without partners.
TEST(GetNormalContentOfUtf16, TrimsAndRemovesCarriageReturnsWhileConverting) {
  struct Case {
    const char* what;
    std::u16string text;
    std::string expected;
  };
  const Case cases[] = {
      {"empty", u"", ""},
      {"ASCII untouched", u"plain ASCII, longer than one block of four",
       "plain ASCII, longer than one block of four"},
      {"blanks trimmed at both ends", u"  abc   ", "abc"},
      {"blanks outside ideographic spaces", u"  \u3000\u3000abc\u3000  ", "abc"},
      {"a blank after an ideographic space stays", u"\u3000 abc \u3000", " abc "},
      {"only blanks and ideographic spaces", u" \u3000\u3000 ", ""},
      {"a single line break is one LF", u"\r\n", "\n"},
      {"CR LF inside, in and out of blocks of four", u"ab\r\ncdefgh\r\nij\r\n", "ab\ncdefgh\nij\n"},
      {"lone CRs removed", u"\rabc\rdefgh\r", "abcdefgh"},
      {"a CR shields a blank from the trim", u"\r abc \r", " abc "},
      {"nothing else trimmed", u"\t\u00A0a\u2003\u00A0\t", "\t\u00A0a\u2003\u00A0\t"},
      {"two- and three-byte characters", u"\u00E9\u07FF\u0800\u4E2D\u6587\uFFFF",
       "\u00E9\u07FF\u0800\u4E2D\u6587\uFFFF"},
      {"CJK between blanks", u" \u4E2D\u6587 ", "\u4E2D\u6587"},
      {"surrogate pairs", u" \U0001F600\U0010FFFF\u3000", "\U0001F600\U0010FFFF"},
      {"lone surrogates become U+FFFD and stop the trim", u" \xD83D \u3000\xDE00\u3000",
       "\uFFFD \u3000\uFFFD"},
      {"high, CR, low: two lone surrogates", u"\xD83D\r\xDE00", "\uFFFD\uFFFD"},
      {"NUL kept", std::u16string(1, u'\0') + u"x ", std::string(1, '\0') + "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velmora::getNormalContent(std::u16string_view(c.text)), c.expected) << c.what;
  }
}

// Agreement with the two steps it replaces, the conversion and then getNormalContent, on texts
// generated with the units that matter, and with the trimmed characters piled up at the ends.
TEST(GetNormalContentOfUtf16, AgreesWithConvertingThenNormalisingOnGeneratedTexts) {
  const char16_t units[] = {u' ',   u'\u3000', u'\r',  u'\n',  u'\t',  0x7F,   0x80,  0x7FF,
                            0x4E2D, 0xD800,    0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
  std::mt19937 random(16122026);
  for (unsigned round = 0; round < 3000; ++round) {
    std::u16string text = GeneratedText(random, units, 1 + round % 40);
    // Every third text starts and ends in runs of blanks and ideographic spaces.
    if (round % 3 == 0) text = u" \u3000 \u3000\u3000" + text + u"\u3000  \u3000 ";
    ASSERT_EQ(velmora::getNormalContent(std::u16string_view(text)),
              velmora::getNormalContent(velmora::utf8FromUtf16(text)))
        << "round " << round;
  }
}

}  // namespace
