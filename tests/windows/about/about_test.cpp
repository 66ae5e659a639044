// The About dialog in its modal run over a plain owner: the trace lines of each opening, the
// restyled frameless window centred on the owner, the labels and links with their texts, fonts
// and bounds, the picture behind texts without boxes, the link presses that open their targets
// through the shell and leave the dialog open, and the presses and keys that close it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Control/endpoints.h"
#include "support.h"

namespace {

using about_test::ChildrenOf;
using about_test::ChildWithText;
using about_test::ClientOf;
using about_test::OpenAbout;
using about_test::SevenLines;
using toolkit::MouseButton;

std::wstring Wide(std::string_view text) {
  return toolkit::ToUtf16(text);
}

std::wstring Markup(std::string_view address) {
  return L"<a>" + Wide(address) + L"</a>";
}

// Closes the dialog as a user's key press would, the dialog having the focus.
void PressKey(HWND dialog) {
  PostMessageW(dialog, WM_KEYDOWN, 'A', 0);
}

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = about_test::HiddenOwner();
    ASSERT_TRUE(owner_);
  }

  about_test::ShellRecorder shell_;
  std::unique_ptr<toolkit::MainWindow> owner_;
};

// Each opening builds everything anew and prints the same seven lines, and nothing when it
// closes; the record of the latest opening stays.
TEST_F(AboutTest, EachOpeningPrintsTheSevenConstructionLinesAndNothingMore) {
  HWND first = nullptr;
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    bool leftOpen = true;
    HWND dialog = nullptr;
    EXPECT_EQ(OpenAbout(owner_.get(), {[&dialog](HWND d) {
                          dialog = d;
                          PressKey(d);
                        }},
                        &leftOpen),
              SevenLines());
    EXPECT_FALSE(leftOpen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog is destroyed when it closes";
    EXPECT_NE(dialog, first) << "a second opening makes a new dialog";
    first = dialog;
    EXPECT_EQ(velmora::currentAbout.ProductName, about_test::kProductName);
    EXPECT_EQ(velmora::currentAbout.PublishDate, about_test::kPublishDate);
    EXPECT_EQ(velmora::currentAbout.Version, about_test::kVersion);
    EXPECT_EQ(velmora::currentAbout.UpdateUrl, about_test::kUpdateUrl);
    EXPECT_EQ(velmora::currentAbout.hwndForm, dialog);
    EXPECT_EQ(GetObjectType(toolkit::MessageFont()->Handle()), static_cast<DWORD>(OBJ_FONT))
        << "the message font that the program's other windows show outlives the links";
  }
  EXPECT_TRUE(shell_.Calls().empty());
}

// While it runs: no caption, border, sizing frame or system menu, only those bits and the
// three edge styles gone, a drop shadow on its class, 800 x 400 of which all is client area,
// centred on the owner, which is disabled until the dialog closes; the focus is on the dialog.
TEST_F(AboutTest, RunsFramelessCentredOnItsDisabledOwner) {
  struct Seen {
    DWORD style = 0, exStyle = 0, classStyle = 0;
    RECT window{}, client{}, clientArea{};
    bool ownerEnabled = true, visible = false;
    HWND focus = nullptr;
    std::wstring title;
  } seen;
  HWND dialog = nullptr;
  OpenAbout(owner_.get(), {[&](HWND d) {
              dialog = d;
              seen.style = static_cast<DWORD>(GetWindowLongW(d, GWL_STYLE));
              seen.exStyle = static_cast<DWORD>(GetWindowLongW(d, GWL_EXSTYLE));
              seen.classStyle = GetClassLongW(d, GCL_STYLE);
              GetWindowRect(d, &seen.window);
              GetClientRect(d, &seen.client);
              GetWindowRect(ClientOf(d), &seen.clientArea);
              seen.ownerEnabled = IsWindowEnabled(owner_->Handle());
              seen.visible = IsWindowVisible(d);
              seen.focus = GetFocus();
              seen.title = windows_test::TextOf(d);
              PressKey(d);
            }});
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(seen.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU), 0u);
  EXPECT_EQ(seen.style & (WS_POPUP | WS_CLIPCHILDREN), DWORD{WS_POPUP | WS_CLIPCHILDREN})
      << "other style bits stay";
  EXPECT_EQ(seen.exStyle & (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME), 0u);
  EXPECT_EQ(seen.exStyle & WS_EX_CONTROLPARENT, DWORD{WS_EX_CONTROLPARENT})
      << "other extended style bits stay";
  EXPECT_EQ(seen.classStyle & CS_DROPSHADOW, DWORD{CS_DROPSHADOW});
  // The owner is at 300,200 and 382 x 403.
  EXPECT_EQ(seen.window.left, 300 + (382 - 800) / 2);
  EXPECT_EQ(seen.window.top, 200 + (403 - 400) / 2);
  EXPECT_EQ(seen.window.right - seen.window.left, 800);
  EXPECT_EQ(seen.window.bottom - seen.window.top, 400);
  EXPECT_EQ(seen.client.right, 800);
  EXPECT_EQ(seen.client.bottom, 400);
  EXPECT_TRUE(EqualRect(&seen.clientArea, &seen.window)) << "the client area covers it all";
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.focus, dialog);
  EXPECT_EQ(seen.title, L"关于");
  EXPECT_TRUE(IsWindowEnabled(owner_->Handle()));
}

TEST_F(AboutTest, LabelsAndLinksShowTheirTextsAtTheirBounds) {
  struct Expected {
    const wchar_t* className;
    std::wstring text;
    toolkit::Rect bounds;
  };
  const std::vector<Expected> expected{
      {L"Static", Wide(about_test::kProductName), {34, 76, 500, 32}},
      {L"Static", L"程序版本:", {34, 135, 65, 14}},
      {L"Static", Wide(about_test::kVersion), {138, 135, 200, 14}},
      {L"Static", L"发布日期:", {34, 165, 65, 14}},
      {L"Static", Wide(about_test::kPublishDate), {138, 165, 200, 14}},
      {L"Static", L"Brisanthe", {34, 195, 65, 14}},
      {L"Static", L"官方网址:", {34, 240, 65, 14}},
      {L"Static", L"联系方式:", {34, 270, 65, 14}},
      {L"Static",
       L"o(∩_∩)o 软件是免费的。如果你喜欢它，请将它介绍给你身边的朋友们。",
       {138, 360, 400, 14}},
      {L"SysLink", Markup(velmora::endpoints::kMakerSiteUrl), {138, 240, 150, 14}},
      {L"SysLink", L"<a>Update</a>", {295, 240, 43, 14}},
      {L"SysLink", Markup(velmora::endpoints::kMakerMail), {138, 270, 200, 14}},
      {L"SysLink", Markup(velmora::endpoints::kMakerSocialUrl), {138, 300, 200, 14}},
  };
  std::vector<about_test::Child> children;
  LOGFONTW productFont{}, otherFont{};
  OpenAbout(owner_.get(), {[&](HWND d) {
              children = ChildrenOf(d);
              const auto fontOf = [](HWND child) {
                return reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
              };
              if (children.size() == expected.size()) {
                GetObjectW(fontOf(children[0].handle), sizeof productFont, &productFont);
                GetObjectW(fontOf(children[1].handle), sizeof otherFont, &otherFont);
              }
              PressKey(d);
            }});
  ASSERT_EQ(children.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(_wcsicmp(children[i].className.c_str(), expected[i].className), 0)
        << "class " << toolkit::ToUtf8(children[i].className);
    EXPECT_EQ(children[i].text, expected[i].text);
    EXPECT_EQ(children[i].bounds, expected[i].bounds);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_STREQ(productFont.lfFaceName, L"Arial");
  EXPECT_EQ(productFont.lfHeight, -MulDiv(24, dpi, 72));
  EXPECT_EQ(productFont.lfWeight, FW_BOLD);
  EXPECT_STREQ(otherFont.lfFaceName, toolkit::MessageFont()->LogFont().lfFaceName)
      << "labels without a font of their own have the message font";
}

// The background is the picture, and the texts stand straight on it.
TEST_F(AboutTest, ShowsThePictureWithTheTextsDrawnStraightOntoIt) {
  const about_test::Pixels picture = about_test::Picture();
  ASSERT_EQ(picture.width, 800);
  about_test::Pixels shown;
  std::vector<about_test::Child> children;
  OpenAbout(owner_.get(), {[&](HWND d) {
              shown = about_test::Capture(d);
              children = ChildrenOf(d);
              PressKey(d);
            }});
  about_test::ExpectTextsOnBackground(shown, children,
                                      [&picture](int x, int y) { return picture.At(x, y); });
}

// The client area answers WM_CTLCOLORSTATIC with a hollow brush and a transparent background
// mode, so that a label or link paints no box of its own.
TEST_F(AboutTest, ClientAreaGivesItsLabelsAHollowBrushAndTransparentText) {
  LOGBRUSH brush{BS_SOLID, 0, 0};
  int mode = OPAQUE;
  OpenAbout(owner_.get(), {[&](HWND d) {
              HDC dc = CreateCompatibleDC(nullptr);
              SetBkMode(dc, OPAQUE);
              const HWND label = ChildWithText(d, L"程序版本:").handle;
              const auto answer =
                  SendMessageW(ClientOf(d), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(label));
              GetObjectW(reinterpret_cast<HBRUSH>(answer), sizeof brush, &brush);
              mode = GetBkMode(dc);
              DeleteDC(dc);
              PressKey(d);
            }});
  EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_HOLLOW));
  EXPECT_EQ(mode, TRANSPARENT);
}

// Every button on every link: the target goes to the shell with the dialog as owner and the
// default verb, maximised; one "OpenUrl: " line each; the dialog stays open.
TEST_F(AboutTest, AnyButtonOnALinkOpensItsTargetAndLeavesTheDialogOpen) {
  struct Link {
    std::wstring markup;
    std::string target;
  };
  const std::vector<Link> links{
      {Markup(velmora::endpoints::kMakerSiteUrl), std::string(velmora::endpoints::kMakerSiteUrl)},
      {L"<a>Update</a>", about_test::kUpdateUrl},
      {Markup(velmora::endpoints::kMakerMail),
       "mailto:" + std::string(velmora::endpoints::kMakerMail)},
      {Markup(velmora::endpoints::kMakerSocialUrl),
       std::string(velmora::endpoints::kMakerSocialUrl)},
  };
  struct Press {
    UINT down, up;
  };
  const Press presses[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP},
                           {WM_RBUTTONDOWN, WM_RBUTTONUP},
                           {WM_MBUTTONDOWN, WM_MBUTTONUP}};
  HWND dialog = nullptr;
  bool openAfterPresses = false;
  bool leftOpen = true;
  const auto lines = OpenAbout(owner_.get(),
                               {[&](HWND d) {
                                  dialog = d;
                                  for (const Link& link : links) {
                                    const HWND handle = ChildWithText(d, link.markup).handle;
                                    // On the link's text, near its left end.
                                    const LPARAM at = MAKELPARAM(4, 7);
                                    for (const Press& press : presses) {
                                      PostMessageW(handle, press.down, 0, at);
                                      PostMessageW(handle, press.up, 0, at);
                                    }
                                  }
                                },
                                [&](HWND d) {
                                  openAfterPresses = IsWindow(d) && IsWindowVisible(d);
                                  PressKey(d);
                                }},
                               &leftOpen);
  EXPECT_TRUE(openAfterPresses);
  EXPECT_FALSE(leftOpen);

  std::vector<std::string> expectedLines = SevenLines();
  std::vector<std::wstring> opened;
  for (const Link& link : links) {
    for (size_t i = 0; i < std::size(presses); ++i) {
      expectedLines.push_back("OpenUrl: " + link.target);
      opened.push_back(Wide(link.target));
    }
  }
  EXPECT_EQ(lines, expectedLines);
  std::vector<std::wstring> files;
  for (const about_test::ShellCall& call : shell_.Calls()) {
    files.push_back(call.file);
    EXPECT_EQ(call.owner, dialog);
    EXPECT_EQ(call.verb, L"");
    EXPECT_EQ(call.parameters, L"");
    EXPECT_EQ(call.directory, L"");
    EXPECT_EQ(call.show, SW_SHOWMAXIMIZED);
  }
  EXPECT_EQ(files, opened);
}

// A real press of any button on the picture or on a label (which lets it through to the
// client area behind it) closes the dialog, as does a press that reaches the dialog window.
TEST_F(AboutTest, PressOnTheBackgroundOrALabelClosesTheDialog) {
  struct Row {
    const char* what;
    std::function<void(HWND dialog)> press;
  };
  const auto onPicture = [](int x, int y, MouseButton button) {
    return [=](HWND d) {
      POINT at{x, y};
      ClientToScreen(d, &at);
      about_test::ClickAt(at, button);
    };
  };
  const auto onLabel = [](std::wstring text, MouseButton button) {
    return [=](HWND d) {
      about_test::ClickAt(about_test::ScreenCentre(ChildWithText(d, text).handle), button);
    };
  };
  const std::vector<Row> rows{
      {"left on the picture", onPicture(700, 60, MouseButton::Left)},
      {"right on the picture", onPicture(20, 380, MouseButton::Right)},
      {"middle on the picture", onPicture(400, 200, MouseButton::Middle)},
      {"left on the product name", onLabel(Wide(about_test::kProductName), MouseButton::Left)},
      {"right on a caption", onLabel(L"联系方式:", MouseButton::Right)},
      {"middle on the free line",
       onLabel(L"o(∩_∩)o 软件是免费的。如果你喜欢它，请将它介绍给你身边的朋友们。",
               MouseButton::Middle)},
      {"left on the version", onLabel(Wide(about_test::kVersion), MouseButton::Left)},
      {"a press that reaches the dialog window",
       [](HWND d) { PostMessageW(d, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10)); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bool leftOpen = true;
    EXPECT_EQ(OpenAbout(owner_.get(), {row.press}, &leftOpen), SevenLines());
    EXPECT_FALSE(leftOpen);
  }
  EXPECT_TRUE(shell_.Calls().empty());
}

TEST_F(AboutTest, AKeyPressClosesTheDialog) {
  struct Row {
    const char* what;
    std::function<void(HWND dialog)> press;
  };
  const auto posted = [](WPARAM key) {
    return [key](HWND d) { PostMessageW(d, WM_KEYDOWN, key, 0); };
  };
  const std::vector<Row> rows{
      {"a letter", posted('Q')},
      {"space", posted(VK_SPACE)},
      {"F1", posted(VK_F1)},
      {"escape", posted(VK_ESCAPE)},
      {"enter, which the dialog manager turns into a command", posted(VK_RETURN)},
      {"tab, which the dialog manager would keep", posted(VK_TAB)},
      {"an arrow key, which the dialog manager would keep", posted(VK_DOWN)},
      {"a real key press",
       [](HWND) {
         INPUT inputs[2]{};
         inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
         inputs[0].ki.wVk = inputs[1].ki.wVk = 'K';
         inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
         EXPECT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bool leftOpen = true;
    EXPECT_EQ(OpenAbout(owner_.get(), {row.press}, &leftOpen), SevenLines());
    EXPECT_FALSE(leftOpen);
  }
}

// A real click on a link opens it and gives the link the keyboard focus; a key press then
// still closes the dialog, the focused link being part of it.
TEST_F(AboutTest, AKeyPressClosesTheDialogAfterAClickOnALink) {
  const std::vector<WPARAM> keys{'A', VK_SPACE, VK_RETURN, VK_TAB};
  for (const WPARAM key : keys) {
    SCOPED_TRACE(testing::Message() << "key " << key);
    const size_t callsBefore = shell_.Calls().size();
    HWND link = nullptr;
    HWND focus = nullptr;
    bool openAfterClick = false;
    bool leftOpen = true;
    const auto lines =
        OpenAbout(owner_.get(),
                  {[&](HWND d) {
                     link = ChildWithText(d, L"<a>Update</a>").handle;
                     // On the link's text, near its left end.
                     RECT bounds{};
                     GetWindowRect(link, &bounds);
                     about_test::ClickAt({bounds.left + 4, bounds.top + 7}, MouseButton::Left);
                   },
                   [&](HWND d) {
                     openAfterClick = IsWindowVisible(d) != FALSE;
                     focus = GetFocus();
                     PostMessageW(focus, WM_KEYDOWN, key, 0x00000001);
                   }},
                  &leftOpen);
    EXPECT_TRUE(openAfterClick) << "the click on the link kept the dialog";
    EXPECT_EQ(focus, link) << "the click gave the link the focus";
    EXPECT_FALSE(leftOpen) << "the key press closed the dialog";
    std::vector<std::string> expected = SevenLines();
    expected.push_back("OpenUrl: " + std::string(about_test::kUpdateUrl));
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(shell_.Calls().size(), callsBefore + 1);
    EXPECT_EQ(shell_.Calls().back().file, Wide(about_test::kUpdateUrl));
  }
}

}  // namespace
