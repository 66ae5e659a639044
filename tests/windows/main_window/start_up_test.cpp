// Start-up builds the whole window: the trace lines, the twelve controls with their classes,
// captions, bounds and states, the tooltips, the icon, the centred fixed-size frame, the edited
// system menu and the hooked window procedure, and the length counter.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Src/handlers.h"
#include "Src/main_window.h"
#include "Src/placement.h"
#include "Src/system_menu.h"
#include "support.h"

namespace {

using main_window_test::RectIn;
using main_window_test::TraceOf;
using windows_test::ClassOf;
using windows_test::StyleOf;
using windows_test::TextOf;

// Builds the real window once in the test process and lets each test look at the live result,
// through raw Win32 calls and through the toolkit's own accessors. The suite set-up runs start-up
// and keeps the printed lines; the tests then share that one window through the globals of
// velmora. All but the length test only read. That one types, pastes and clears, so it leaves both
// boxes empty again for the tests that expect the start-up state.
class StartUpTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each one, so start-up happens a
  // single time. The lines have to be caught here because they are printed only during that call.
  static void SetUpTestSuite() {
    lines = TraceOf([] { velmora::startUp(); });
  }
  static inline std::vector<std::string> lines;
};

TEST_F(StartUpTest, PrintsOneLinePerStepInOrder) {
  EXPECT_EQ(lines, main_window_test::StartUpLines());
}

TEST_F(StartUpTest, BuildsTheTwelveControlsWithTheirClassesCaptionsAndBounds) {
  ASSERT_NE(velmora::mainWindow, nullptr);
  const HWND client = velmora::mainWindow->Client().Handle();
  struct Row {
    toolkit::Widget* control;
    const wchar_t* className;
    // Only the low four bits are compared, for example 7 for a group box, 3 for an automatic check
    // box and 4 for a multi-line edit.
    DWORD kindStyle;  // the low style bits that make the control what it is
    const wchar_t* text;
    // Measured from the window's client area even for controls inside a group, so the numbers are
    // not the offsets within the group. The multi-line box, 26 to 126 by 31 to 55, is 100 wide and
    // 24 high.
    RECT inClient;  // left, top, right, bottom in the window's client area
  };
  const Row rows[] = {
      {velmora::grpOptions, L"Button", BS_GROUPBOX, L"表达式处理选项：", {13, 12, 365, 96}},
      {velmora::chkMultiLine, L"Button", BS_AUTOCHECKBOX, L"多行模式", {26, 31, 126, 55}},
      {velmora::chkSingleLine, L"Button", BS_AUTOCHECKBOX, L"单行模式", {189, 31, 289, 55}},
      {velmora::chkIgnoreCase, L"Button", BS_AUTOCHECKBOX, L"忽略大小写", {26, 61, 126, 85}},
      {velmora::grpPattern, L"Button", BS_GROUPBOX, L"请输入正则表达式：", {13, 110, 365, 225}},
      {velmora::txtPattern, L"Edit", ES_MULTILINE, L"", {23, 130, 353, 190}},
      {velmora::btnCopy,
       L"Button",
       BS_PUSHBUTTON,
       L"复制标准格式的正则表达式",
       {183, 195, 353, 219}},
      {velmora::grpContent,
       L"Button",
       BS_GROUPBOX,
       L"请输入要进行检验的内容：",
       {13, 240, 365, 355}},
      {velmora::txtContent, L"Edit", ES_MULTILINE, L"", {23, 260, 353, 320}},
      {velmora::lblLength, L"Static", SS_LEFT, L"长度为:0", {25, 325, 175, 349}},
      {velmora::btnCheck, L"Button", BS_PUSHBUTTON, L"验证", {183, 325, 258, 349}},
      {velmora::btnClear, L"Button", BS_PUSHBUTTON, L"清除", {278, 325, 353, 349}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(toolkit::ToUtf8(row.text));
    ASSERT_NE(row.control, nullptr);
    const HWND handle = row.control->Handle();
    // Window class names ignore case, and the system reports the spelling used at registration, so
    // "Edit" and "EDIT" must count as equal.
    EXPECT_EQ(_wcsicmp(ClassOf(handle).c_str(), row.className), 0)
        << toolkit::ToUtf8(ClassOf(handle));
    // An exact match also rules out neighbouring bits: for the edits, 4 alone means multi-line
    // without centring, right alignment or forced upper case.
    EXPECT_EQ(static_cast<DWORD>(StyleOf(handle)) & 0xF, row.kindStyle);
    // True only when the parents are visible as well, so this covers the group around the control
    // too.
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_EQ(TextOf(handle), row.text);
    const RECT rect = RectIn(handle, client);
    EXPECT_EQ(rect.left, row.inClient.left);
    EXPECT_EQ(rect.top, row.inClient.top);
    EXPECT_EQ(rect.right, row.inClient.right);
    EXPECT_EQ(rect.bottom, row.inClient.bottom);
  }
  // The groups hold their own controls.
  EXPECT_EQ(GetParent(velmora::chkIgnoreCase->Handle()), velmora::grpOptions->Handle());
  EXPECT_EQ(GetParent(velmora::btnCopy->Handle()), velmora::grpPattern->Handle());
  EXPECT_EQ(GetParent(velmora::lblLength->Handle()), velmora::grpContent->Handle());
}

TEST_F(StartUpTest, OnlyIgnoreCaseStartsChecked) {
  EXPECT_FALSE(velmora::chkMultiLine->Checked());
  EXPECT_FALSE(velmora::chkSingleLine->Checked());
  EXPECT_TRUE(velmora::chkIgnoreCase->Checked());
  // Asks the native button itself, so the wrapper's answer and the control's real state must
  // agree.
  EXPECT_EQ(SendMessageW(velmora::chkIgnoreCase->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(StartUpTest, TheTooltipControlCarriesTheThreeLongTipsAtWidth1000) {
  ASSERT_NE(velmora::toolTip, nullptr);
  // A tooltip without a maximum width answers -1 and shows its text on one line; setting a width
  // is what lets line breaks in a tip take effect.
  EXPECT_EQ(velmora::toolTip->Send(TTM_GETMAXTIPWIDTH, 0, 0), 1000);
  // The count rules out tools beyond the three rows below, which the loop by itself would not
  // notice.
  EXPECT_EQ(velmora::toolTip->Send(TTM_GETTOOLCOUNT, 0, 0), 3);
  struct Row {
    toolkit::Widget* tool;
    const char* text;
    size_t bytes;
  };
  const Row rows[] = {
      {velmora::chkMultiLine, velmora::MultiLineTip, 237},
      {velmora::chkSingleLine, velmora::SingleLineTip, 74},
      {velmora::btnCopy, velmora::CopyTip, 72},
  };
  for (const Row& row : rows) {
    // The tip is compared below with this same constant, so a changed constant would pass there.
    // The length in UTF-8 bytes, where a Chinese character takes three, pins the constant itself.
    EXPECT_EQ(std::strlen(row.text), row.bytes);
    const auto record = velmora::toolTip->ToolInfo(*row.tool);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Text(), toolkit::ToUtf16(row.text));
    // TTF_IDISHWND makes the id a window handle, and TTF_SUBCLASS lets the tooltip watch the
    // tool's mouse messages by itself. Other flags are masked out and may differ.
    EXPECT_EQ(record->Info().uFlags & (TTF_IDISHWND | TTF_SUBCLASS),
              UINT{TTF_IDISHWND | TTF_SUBCLASS});
    EXPECT_EQ(record->Info().uId, reinterpret_cast<UINT_PTR>(row.tool->Handle()));
  }
  // The short tip of the ignore-case box lives in the window's own tip control.
  auto formTips = velmora::mainWindow->ControlToolTip();
  ASSERT_TRUE(formTips.has_value());
  const auto record = (*formTips)->ToolInfo(*velmora::chkIgnoreCase);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->Text(), L"匹配时不区分大小写。");
  EXPECT_FALSE(velmora::toolTip->ToolInfo(*velmora::chkIgnoreCase).has_value());
}

TEST_F(StartUpTest, TheWindowShowsItsIconBigAndSmall) {
  const HWND window = velmora::mainWindow->Handle();
  const auto big = SendMessageW(window, WM_GETICON, ICON_BIG, 0);
  EXPECT_NE(big, 0);
  // The same handle serves both sizes, so the two answers must be equal and not merely both
  // non-zero.
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), big);
}

TEST_F(StartUpTest, TheWindowIsCentredOnItsWorkAreaWithAFixedFrame) {
  const HWND window = velmora::mainWindow->Handle();
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(window, &outer));
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in first.
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  // The expected corner comes from the function in placement.h, so this checks that the window
  // stands where that function says, on whatever monitor the test runs.
  const velmora::ScreenPoint corner =
      velmora::centredPosition({work.left, work.top, work.right, work.bottom});
  EXPECT_EQ(outer.left, corner.x);
  EXPECT_EQ(outer.top, corner.y);
  // The outer size, with caption and frame, so it is larger than the client area in which the
  // controls are measured.
  EXPECT_EQ(outer.right - outer.left, 382);
  EXPECT_EQ(outer.bottom - outer.top, 403);

  const auto style = static_cast<DWORD>(StyleOf(window));
  EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
  // WS_CAPTION is made of two bits, so the masked value is compared as a whole; a test for
  // non-zero would accept half a caption.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
            DWORD{WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX});
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(TextOf(window), L"Velmora");
}

TEST_F(StartUpTest, TheSystemMenuHasTheAboutEntryBetweenSeparators) {
  // FALSE returns the window's own edited copy of the menu; TRUE would throw the edits away and
  // restore the system's default.
  const HMENU menu = GetSystemMenu(velmora::mainWindow->Handle(), FALSE);
  ASSERT_NE(menu, nullptr);
  struct Item {
    UINT id;
    bool separator;
    const wchar_t* text;  // null: not checked (the system's own wording)
  };
  // The size and maximize commands are absent, in keeping with the fixed frame. The first
  // separator has an id of its own, 1124; the second is listed with 0, which means that its id is
  // not checked.
  const Item expected[] = {
      {SC_RESTORE, false, nullptr}, {SC_MOVE, false, nullptr},  {SC_MINIMIZE, false, nullptr},
      {1124, true, nullptr},        {1125, false, L"关于\tF1"}, {0, true, nullptr},
      {SC_CLOSE, false, nullptr},
  };
  // The system may add items of its own after Close.
  ASSERT_GE(GetMenuItemCount(menu), 7);
  for (int position = 0; position < 7; ++position) {
    const Item& item = expected[position];
    SCOPED_TRACE(position);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info));
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, item.separator);
    // Skips the id only for a separator listed with 0: position 3 is still held to 1124, while
    // position 5 is checked only for being a separator.
    if (!item.separator || item.id != 0) {
      EXPECT_EQ(info.wID, item.id);
    }
    if (item.text) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
      EXPECT_STREQ(text, item.text);
    }
  }
}

TEST_F(StartUpTest, TheWindowProcedureIsHookedOverTheToolkits) {
  const HWND window = velmora::mainWindow->Handle();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&velmora::mainNewWndProc));
  ASSERT_NE(velmora::oldWndProc, nullptr);
  // If the saved procedure were the hook itself, a message handed on to it would come straight
  // back without end.
  EXPECT_NE(velmora::oldWndProc, &velmora::mainNewWndProc);
  EXPECT_FALSE(velmora::aboutOpen);
}

// The length counter is attached, and the boxes take a pasted text far beyond the edit
// control's default of 32,767 characters whole.
TEST_F(StartUpTest, TheLengthLabelFollowsTheContentAndLongPastesArriveWhole) {
  // Counted as UTF-8 bytes without the CR: 3 + 3 for the two Chinese characters, 1 for the LF and
  // 1 for the x make 8.
  ASSERT_TRUE(velmora::txtContent->SetText("中文\r\nx"));
  EXPECT_EQ(velmora::lblLength->Text(), "长度为:8");
  ASSERT_TRUE(velmora::txtPattern->SetText("abc"));
  EXPECT_EQ(velmora::lblLength->Text(), "长度为:8") << "the pattern box has no counter";

  // Lines of text, as a user pastes them; Wine's edit control wraps one endless word slowly.
  std::wstring pasted;
  while (pasted.size() < 40000) pasted += L"the quick brown fox jumps over the lazy dog\r\n";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The clipboard takes only movable global memory, and the text needs room for its terminating
  // null.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
  ASSERT_NE(memory, nullptr);
  std::memcpy(GlobalLock(memory), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  CloseClipboard();
  // WM_PASTE obeys the edit's text limit as typing does, while setting the text from code does
  // not, so only a real paste shows that the limit was raised.
  for (toolkit::TextEdit* box : {velmora::txtPattern, velmora::txtContent}) {
    ASSERT_TRUE(box->SetText(""));
    SendMessageW(box->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(toolkit::ToUtf16(box->Text()), pasted);
  }
  // Bytes with the CRs of the line breaks not counted.
  const size_t lineBreaks = pasted.size() / 45;
  // Each line has 43 letters and spaces plus CR and LF, 45 in all. The loop above stops at 889
  // lines, 40005 characters, so the label must show 40005 - 889 = 39116.
  EXPECT_EQ(velmora::lblLength->Text(), "长度为:" + std::to_string(pasted.size() - lineBreaks));

  // Clearing empties the content box only, and the label follows.
  velmora::btnClear_OnClicked();
  EXPECT_EQ(velmora::txtContent->Text(), "");
  EXPECT_EQ(velmora::lblLength->Text(), "长度为:0");
  // The pasted text is plain ASCII, so its UTF-8 bytes and its UTF-16 units are equally many.
  EXPECT_EQ(velmora::txtPattern->Text().size(), pasted.size());
  ASSERT_TRUE(velmora::txtPattern->SetText(""));
}

}  // namespace
