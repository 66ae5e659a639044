// The standard and common controls that the windows are built from, checked under the
// embedded manifest: class names and styles, check state, typed edit text, SysLink items,
// the message font, and Chinese captions through WM_SETTEXT/WM_GETTEXT.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "native.h"

namespace {

using windows_test::ClassOf;
using windows_test::Font;
using windows_test::StyleOf;
using windows_test::TextOf;
using windows_test::Window;

constexpr wchar_t kHostClass[] = L"VelmoraControlsTestHost";
constexpr wchar_t kChineseCaption[] = L"表达式处理选项：";
constexpr wchar_t kLinkUrl[] = L"https://velmora.example/update";

class ControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    WNDCLASSEXW host{};
    host.cbSize = sizeof host;
    host.lpfnWndProc = DefWindowProcW;
    host.hInstance = GetModuleHandleW(nullptr);
    host.lpszClassName = kHostClass;
    ASSERT_NE(RegisterClassExW(&host), 0);
  }

  void SetUp() override {
    top_.reset(CreateWindowExW(0, kHostClass, L"Velmora", WS_OVERLAPPEDWINDOW, 0, 0, 400, 420,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    // Left hidden: with no window manager, Wine waits two seconds for an X window that was
    // shown to be withdrawn when it is destroyed.
    ASSERT_TRUE(top_);
    group_ = Child(L"BUTTON", L"选项", BS_GROUPBOX, 8, 8, 360, 80);
    check_ = Child(L"BUTTON", L"忽略大小写", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 30, 200, 20);
    edit_ = Child(L"EDIT", L"", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, 8, 96, 360,
                  120);
    const std::wstring markup =
        std::wstring(L"更新页面: <a href=\"") + kLinkUrl + L"\">检查更新</a>";
    link_ = Child(WC_LINK, markup.c_str(), WS_TABSTOP, 8, 230, 360, 20);
    ASSERT_TRUE(group_ && check_ && edit_ && link_);
  }

  // Children go with the top-level window, so only that one is owned.
  HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, top_.get(),
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  }

  // Declared before the window, so that it outlives the controls that are given it.
  Font font_;
  Window top_;
  HWND group_ = nullptr;
  HWND check_ = nullptr;
  HWND edit_ = nullptr;
  HWND link_ = nullptr;
};

// SysLink and the themed controls are in version 6, which only the manifest selects: the
// process's activation context then redirects comctl32.dll to the side-by-side assembly.
// (DllGetVersion cannot tell: Wine's reports 5.81 from either copy.)
TEST_F(ControlsTest, ManifestSelectsCommonControlsSix) {
  ACTCTX_SECTION_KEYED_DATA redirect{};
  redirect.cbSize = sizeof redirect;
  EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                       L"comctl32.dll", &redirect))
      << "no redirection of comctl32.dll: is the manifest embedded?";

  HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  wchar_t path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(comctl, path, MAX_PATH), 0u);
  std::wstring loaded = path;
  for (wchar_t& c : loaded) c = static_cast<wchar_t>(std::towlower(c));
  EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
            std::wstring::npos)
      << "comctl32 loaded from " << testing::PrintToString(loaded);
}

TEST_F(ControlsTest, ControlsHaveTheirClassAndStyle) {
  struct Row {
    const char* what;
    HWND window;
    const wchar_t* className;
    LONG_PTR mask;
    LONG_PTR expected;
  };
  const Row rows[] = {
      {"group box", group_, L"Button", BS_TYPEMASK, BS_GROUPBOX},
      {"check box", check_, L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX},
      {"edit", edit_, L"Edit", ES_MULTILINE | WS_VSCROLL, ES_MULTILINE | WS_VSCROLL},
      {"link", link_, L"SysLink", WS_CHILD | WS_TABSTOP, WS_CHILD | WS_TABSTOP},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ClassOf(row.window), row.className);
    EXPECT_EQ(StyleOf(row.window) & row.mask, row.expected);
    EXPECT_EQ(GetParent(row.window), top_.get());
  }
}

TEST_F(ControlsTest, CheckBoxKeepsAndTogglesItsState) {
  EXPECT_EQ(SendMessageW(check_, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(check_, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(check_, BM_GETCHECK, 0, 0), BST_CHECKED);
  // An automatic check box flips on a click, as the user's click would.
  SendMessageW(check_, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(check_, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(check_, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(check_, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// Typing goes through EM_REPLACESEL at the caret, unlike WM_SETTEXT which replaces everything.
TEST_F(ControlsTest, MultiLineEditInsertsTypedTextAtTheCaret) {
  SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a+b"));
  SendMessageW(edit_, EM_SETSEL, 3, 3);
  SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r\n表达式"));
  EXPECT_EQ(TextOf(edit_), L"a+b\r\n表达式");
  EXPECT_EQ(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0), 2);

  SendMessageW(edit_, EM_SETSEL, 0, 1);
  SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"x"));
  EXPECT_EQ(TextOf(edit_), L"x+b\r\n表达式");
}

TEST_F(ControlsTest, SysLinkReportsItsTextAndLink) {
  const std::wstring text = TextOf(link_);
  EXPECT_NE(text.find(L"更新页面: "), std::wstring::npos)
      << "text: " << testing::PrintToString(text);
  EXPECT_NE(text.find(L"检查更新"), std::wstring::npos) << "text: " << testing::PrintToString(text);

  LITEM item{};
  item.mask = LIF_ITEMINDEX | LIF_URL;
  item.iLink = 0;
  ASSERT_TRUE(SendMessageW(link_, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(item.szUrl, kLinkUrl);

  LITEM missing{};
  missing.mask = LIF_ITEMINDEX | LIF_URL;
  missing.iLink = 1;
  EXPECT_FALSE(SendMessageW(link_, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&missing)));
}

// The message font is the one with CJK coverage; a control keeps the font it is given.
TEST_F(ControlsTest, ControlsTakeTheMessageFont) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
  ASSERT_TRUE(font_);
  for (HWND control : {group_, check_, edit_, link_}) {
    SCOPED_TRACE(testing::PrintToString(ClassOf(control)));
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), font_.get());
  }
  LOGFONTW chosen{};
  ASSERT_EQ(GetObjectW(font_.get(), sizeof chosen, &chosen), static_cast<int>(sizeof chosen));
  EXPECT_STREQ(chosen.lfFaceName, metrics.lfMessageFont.lfFaceName);
}

TEST_F(ControlsTest, ChineseCaptionRoundTripsUnchanged) {
  const std::wstring caption = kChineseCaption;
  for (HWND window : {top_.get(), group_, check_, edit_, link_}) {
    SCOPED_TRACE(testing::PrintToString(ClassOf(window)));
    EXPECT_TRUE(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str())));
    EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(caption.size()));
    EXPECT_EQ(TextOf(window), caption);
  }
}

}  // namespace
