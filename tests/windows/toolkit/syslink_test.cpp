// The SysLink widget: creation, the no-change rule of SetText, the text-changed event that
// runs before the new text is in place, the refused text, the background that is never erased,
// invalidation on resize, the property "Text", and texts with Chinese and markup.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support.h"

namespace {

using toolkit_test::Must;
using toolkit_test::NativeSpy;

// Drives a SysLink widget through its own calls and through raw window messages, and compares what
// the widget reports with what the native procedure received. Each test starts with a hidden host,
// a composite with a grid layout and one link in it, made while a NativeSpy sits on the class. The
// attached handler records how often TextChanged fired and what Text() returned at that moment.
// Tests that care about layout first push the link out of its cell, then look at whether its
// bounds came back.
class SysLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = toolkit_test::HiddenHost();
    // The link's parent lays it out, so that a layout update shows in the link's bounds.
    parent_ = Must(toolkit::NewComposite(host_->Client()));
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(parent_->SetBounds({0, 0, 200, 100}));
    ASSERT_TRUE(parent_->SetLayout(toolkit::GridLayout{}));
    // The spy must exist before the link is made, because a changed class procedure reaches only
    // windows created afterwards. Its own helper window goes under the host's client area, which
    // leaves the composite with nothing but the link.
    spy_ = std::make_unique<NativeSpy>(L"SysLink", host_->Client().Handle());
    link_ = Must(toolkit::NewSysLink(*parent_));
    ASSERT_NE(link_, nullptr);
    link_->TextChanged().Attach([this] {
      ++published_;
      textWhenPublished_ = link_->Text();
    });
    // Puts the link into its cell, so every test starts at kCell. The Clear after it then drops
    // the messages of creation and layout from the counts.
    ASSERT_TRUE(link_->RequestLayout());
    spy_->Clear();
  }

  // The spy's destructor finds the real procedure through its helper window, which is a child
  // beneath the host, so the spy has to go while the host's windows still exist.
  void TearDown() override { spy_.reset(); }

  // Moves the link out of its cell, so that a layout update can be seen.
  void MoveOutOfCell() { ASSERT_TRUE(link_->SetBounds(kOutOfCell)); }

  // The link fills the 200 by 100 composite except for 9 on each side: 200 - 2 * 9 = 182 wide and
  // 100 - 2 * 9 = 82 high. Changing the bounds in SetUp changes this value too.
  static constexpr toolkit::Rect kCell{9, 9, 182, 82};
  static constexpr toolkit::Rect kOutOfCell{50, 60, 40, 12};

  std::unique_ptr<toolkit::MainWindow> host_;
  toolkit::Composite* parent_ = nullptr;
  std::unique_ptr<NativeSpy> spy_;
  toolkit::SysLink* link_ = nullptr;
  // Counts from the moment the handler is attached. Clearing the spy does not touch it, so tests
  // that set a starting text reset it themselves.
  int published_ = 0;
  std::string textWhenPublished_;
};

TEST_F(SysLinkTest, IsAnEmptySysLinkChildWithTheTextProperty) {
  HWND handle = link_->Handle();
  EXPECT_EQ(toolkit_test::ClassOf(handle), L"SysLink");
  // The style is compared as a whole, so one extra bit fails the test, while the extended style is
  // checked for a single bit.
  EXPECT_EQ(static_cast<DWORD>(toolkit_test::StyleOf(handle)), 0x50000000u);
  EXPECT_EQ(toolkit_test::ExStyleOf(handle) & 0x4, 0x4);
  EXPECT_EQ(GetParent(handle), parent_->Handle());
  EXPECT_EQ(parent_->Children(), std::vector<toolkit::Widget*>{link_});
  EXPECT_EQ(link_->Bounds(), kCell);
  EXPECT_EQ(link_->Text(), "");
  const toolkit::Property* text = link_->PropertyByName("Text");
  ASSERT_NE(text, nullptr);
  // The addresses are compared: the property must expose the very event of the widget, not a
  // second one that fires alongside it.
  EXPECT_EQ(text->Changed(), &link_->TextChanged());
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(handle, WM_GETFONT, 0, 0)),
            toolkit::MessageFont()->Handle());
}

TEST_F(SysLinkTest, SetTextWithTheCurrentTextSendsPublishesAndLaysOutNothing) {
  for (const std::string text : {"", "<a>Update</a>", "o(∩_∩)o 软件是免费的。"}) {
    SCOPED_TRACE(text);
    // This call only establishes the current text and may itself publish and lay out. The reset
    // that follows makes sure that just the second, identical SetText is measured.
    ASSERT_TRUE(link_->SetText(text));
    MoveOutOfCell();
    spy_->Clear();
    published_ = 0;
    ASSERT_TRUE(link_->SetText(text));
    EXPECT_EQ(spy_->Count(WM_SETTEXT), 0);
    EXPECT_EQ(published_, 0);
    EXPECT_EQ(link_->Bounds(), kOutOfCell) << "the parent's layout was run";
  }
}

TEST_F(SysLinkTest, NewTextPublishesOnceBeforeItIsInPlaceThenUpdatesTheLayout) {
  ASSERT_TRUE(link_->SetText("<a>old</a>"));
  MoveOutOfCell();
  spy_->Clear();
  published_ = 0;
  ASSERT_TRUE(link_->SetText("<a>new</a>"));
  EXPECT_EQ(published_, 1);
  EXPECT_EQ(textWhenPublished_, "<a>old</a>") << "handlers run before the text is written";
  EXPECT_EQ(spy_->Count(WM_SETTEXT), 1);
  EXPECT_EQ(link_->Text(), "<a>new</a>");
  EXPECT_EQ(link_->Bounds(), kCell);

  // Text written straight into the window is reported too.
  SendMessageW(link_->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"direct"));
  // The count goes from 1 to 2 although SetText was not called, so the event has to come from the
  // WM_SETTEXT message itself.
  EXPECT_EQ(published_, 2);
}

TEST_F(SysLinkTest, RefusedTextIsAnErrorThatLeavesTheOldText) {
  ASSERT_TRUE(link_->SetText("<a>old</a>"));
  MoveOutOfCell();
  published_ = 0;
  // The spy answers FALSE in place of the control, so the new text never gets to the real
  // procedure and the old one must survive.
  spy_->RefuseSetText(true);
  auto refused = link_->SetText("<a>new</a>");
  spy_->RefuseSetText(false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "WM_SETTEXT failed");
  EXPECT_EQ(published_, 1) << "the event goes out before the window answers";
  EXPECT_EQ(link_->Text(), "<a>old</a>");
  // A failed SetText must stop before the layout update, so the link stays where the test moved
  // it.
  EXPECT_EQ(link_->Bounds(), kOutOfCell);
}

// A red 8 by 8 bitmap stands for what the parent has already painted. The widget must answer the
// message itself: a zero result alone would not show that, hence the check of the spy's count as
// well as the pixel.
TEST_F(SysLinkTest, EraseBackgroundAnswersZeroAndNeverReachesTheControl) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  const RECT all{0, 0, 8, 8};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);

  EXPECT_EQ(SendMessageW(link_->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  EXPECT_EQ(spy_->Count(WM_ERASEBKGND), 0);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0)) << "what the parent painted stays";

  // A bitmap cannot be deleted while it is selected into a device context, so the previous one
  // goes back in first.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The control itself is kept from reacting to the resize, so any invalidation is the
// widget's own.
TEST_F(SysLinkTest, ResizingInvalidatesTheWholeLink) {
  // Invalidation is tracked for windows on screen only.
  ShowWindow(host_->Handle(), SW_SHOWNA);
  spy_->Swallow(WM_SIZE);
  spy_->Swallow(WM_SIZING);
  for (UINT message : {UINT{WM_SIZE}, UINT{WM_SIZING}}) {
    SCOPED_TRACE(message);
    // Empties the update region left by showing the window or by the previous round. Whatever is
    // dirty after the message was then invalidated by handling it.
    ASSERT_TRUE(ValidateRect(link_->Handle(), nullptr));
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(link_->Handle(), &dirty, FALSE));
    RECT sizing{0, 0, 182, 82};
    // WM_SIZING carries a pointer to a rectangle, WM_SIZE the width and height packed into one
    // value. Both name 182 by 82, the size the link already has, so the message alone must cause
    // the invalidation.
    SendMessageW(link_->Handle(), message, 0,
                 message == WM_SIZING ? reinterpret_cast<LPARAM>(&sizing) : MAKELPARAM(182, 82));
    ASSERT_TRUE(GetUpdateRect(link_->Handle(), &dirty, FALSE));
    RECT client{};
    GetClientRect(link_->Handle(), &client);
    EXPECT_TRUE(EqualRect(&dirty, &client));
  }
  ShowWindow(host_->Handle(), SW_HIDE);
}

TEST_F(SysLinkTest, TextPropertyReadsAndWritesLikeTextAndSetText) {
  const toolkit::Property* text = link_->PropertyByName("Text");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->Set(std::string("<a>更新</a>")));
  EXPECT_EQ(link_->Text(), "<a>更新</a>");
  EXPECT_EQ(text->Get(), toolkit::PropertyValue(std::string("<a>更新</a>")));
  // No reset is needed before this check, since SetUp sets no text after attaching the handler.
  EXPECT_EQ(published_, 1);

  spy_->Clear();
  ASSERT_TRUE(text->Set(std::string("<a>更新</a>")));
  EXPECT_EQ(spy_->Count(WM_SETTEXT), 0);
  EXPECT_EQ(published_, 1);

  // A value of the wrong kind must be turned down before anything is sent to the window, which the
  // unchanged WM_SETTEXT count confirms.
  auto wrongKind = text->Set(7);
  ASSERT_FALSE(wrongKind);
  EXPECT_EQ(wrongKind.error().Text(), "the property Text takes a text");
  EXPECT_EQ(spy_->Count(WM_SETTEXT), 0);
}

// Each text is read back twice, through the widget as UTF-8 and from the native window as UTF-16,
// so an error in either conversion shows. The empty text comes last and therefore has to replace a
// longer one.
TEST_F(SysLinkTest, TextsRoundTripWithMarkupChineseAndEmpty) {
  for (const std::string text : {"<a>https://velmora.example</a>", "<a>Update</a>",
                                 "o(∩_∩)o 软件是免费的。", "<a>联系方式</a> 与 <a>更新</a>", ""}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(link_->SetText(text));
    EXPECT_EQ(link_->Text(), text);
    EXPECT_EQ(toolkit_test::TextOf(link_->Handle()), toolkit::ToUtf16(text));
  }
}

TEST_F(SysLinkTest, MousePressesComeFromTheWidgetBaseAndReachTheControl) {
  std::vector<toolkit::MouseButton> presses;
  link_->MouseDown().Attach(
      [&presses](int, int, toolkit::MouseButton button) { presses.push_back(button); });
  for (UINT message : {UINT{WM_LBUTTONDOWN}, UINT{WM_RBUTTONDOWN}, UINT{WM_MBUTTONDOWN}}) {
    SendMessageW(link_->Handle(), message, 0, MAKELPARAM(3, 3));
  }
  EXPECT_EQ(presses, (std::vector<toolkit::MouseButton>{toolkit::MouseButton::Left,
                                                        toolkit::MouseButton::Right,
                                                        toolkit::MouseButton::Middle}));
  EXPECT_EQ(spy_->Count(WM_RBUTTONDOWN), 1);
  // The presses have no matching button-up messages, so any mouse capture taken on the way is
  // given up here.
  ReleaseCapture();
}

TEST(SysLinkCreationTest, FailsWithoutALiveParent) {
  auto host = toolkit_test::HiddenHost();
  // Only the native window goes away; the host object and its client widget can still be used.
  // Creation must therefore notice the dead window and leave no half-made child in the list.
  DestroyWindow(host->Handle());
  auto link = toolkit::NewSysLink(host->Client());
  ASSERT_FALSE(link);
  EXPECT_EQ(link.error().Text(), "the parent window has been destroyed");
  EXPECT_TRUE(host->Client().Children().empty());
}

}  // namespace
