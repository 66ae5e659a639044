// The content box's UTF-16 text as the check logic reads it agrees with the system's converter,
// which the program uses everywhere else: the length label's count, the UTF-8 form and the
// searched form, surrogates without their partner included.
#include <windows.h>

#include <string>
#include <vector>

#include "Src/check.h"
#include "Src/main_window.h"
#include "support.h"

namespace {

struct Case {
  const char* what;
  std::wstring text;
};

// Texts of one or more blocks of ASCII, so that the ASCII fast paths meet the other characters
// at different places too.
std::vector<Case> Cases() {
  const std::wstring ascii = L"0123456789abcdef";
  return {
      {"ASCII with line breaks", ascii + L"\r\n" + ascii + L"\r\n"},
      {"two- and three-byte characters", L"\u00E9\u07FF\u0800 中文\uFFFF"},
      {"surrogate pairs", ascii + L"\U0001F600\U0010FFFF" + ascii},
      {"a high surrogate at the end", ascii + wchar_t(0xD83D)},
      {"a low surrogate at the start", wchar_t(0xDE00) + ascii},
      {"low before high", std::wstring{0xDE00, 0xD83D} + L"x"},
      {"high, high, low", std::wstring{L' ', 0xD83D, 0xD83D, 0xDE00, L' '}},
      {"high, CR, low", std::wstring{0xD83D, L'\r', 0xDE00} + L"\r\n"},
      {"blanks and ideographic spaces around a lone surrogate",
       L" \u3000" + std::wstring(1, 0xDBFF) + L"\u3000 "},
  };
}

std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(ContentTextTest, TheCheckLogicsConversionsAgreeWithTheSystemsConverter) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string bySystem = toolkit::ToUtf8(c.text);
    ASSERT_FALSE(bySystem.empty());
    EXPECT_EQ(velmora::utf8FromUtf16(c.text), bySystem);
    EXPECT_EQ(velmora::utf8LengthWithoutCr(c.text), WithoutCr(bySystem).size());
    EXPECT_EQ(velmora::getNormalContent(std::wstring_view(c.text)),
              velmora::getNormalContent(bySystem));
  }
}

// Typed into the real content box, each text gives the label the byte count of the system's
// conversion without its CRs.
TEST(ContentTextTest, TheLengthLabelCountsWhatTheSystemsConverterMakesOfTheBox) {
  (void)main_window_test::TraceOf([] { velmora::startUp(); });
  HWND box = velmora::txtContent->Handle();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    SendMessageW(box, EM_SETSEL, 0, -1);
    // Typing, as an input method's result goes in: the control reports the change itself.
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.text.c_str()));
    ASSERT_EQ(windows_test::TextOf(box), c.text);
    EXPECT_EQ(velmora::lblLength->Text(),
              velmora::getLengthText(WithoutCr(toolkit::ToUtf8(c.text))));
  }
}

}  // namespace
