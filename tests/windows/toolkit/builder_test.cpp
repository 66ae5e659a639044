// Building windows from descriptions: every control made in description order under its
// parent, the program's variables assigned, classes, styles, texts, check state, fonts and
// tips as described, and handlers attached.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support.h"

namespace {

using toolkit_test::ClassOf;
using toolkit_test::ExStyleOf;
using toolkit_test::StyleOf;
using toolkit_test::TextOf;

// The widgets of a tree shaped like the program's main window.
struct Widgets {
  // Each pointer stays null until the build writes it through the assignTo of the matching
  // description. They are plain pointers and own nothing.
  toolkit::MainWindow* window = nullptr;
  toolkit::GroupBox* grpOptions = nullptr;
  toolkit::CheckBox* chkMultiLine = nullptr;
  toolkit::CheckBox* chkSingleLine = nullptr;
  toolkit::CheckBox* chkIgnoreCase = nullptr;
  toolkit::GroupBox* grpPattern = nullptr;
  toolkit::TextEdit* txtPattern = nullptr;
  toolkit::PushButton* btnCopy = nullptr;
  toolkit::GroupBox* grpContent = nullptr;
  toolkit::TextEdit* txtContent = nullptr;
  toolkit::PushButton* btnCheck = nullptr;
  toolkit::PushButton* btnClear = nullptr;
  toolkit::Label* lblLength = nullptr;
};

// The result keeps the addresses of w's members and a reference to copyClicks. Both must outlive
// the build, and copyClicks must also outlive the window, since the button's handler adds to it on
// each click.
toolkit::MainWindowDesc MainWindowTree(Widgets& w, int& copyClicks) {
  using namespace toolkit;
  // The first group has a layout and the others have none, so both forms of group box are built.
  // One check box is checked and has a tip, while its siblings leave both out and show the
  // defaults.
  return MainWindowDesc{
      .title = "Velmora",
      .visible = false,
      .children =
          {GroupBoxDesc{.title = "表达式处理选项：",
                        .layout = GridLayout{},
                        .children = {CheckBoxDesc{.text = "多行模式", .assignTo = &w.chkMultiLine},
                                     CheckBoxDesc{.text = "单行模式", .assignTo = &w.chkSingleLine},
                                     CheckBoxDesc{.text = "忽略大小写",
                                                  .checked = true,
                                                  .toolTipText = "匹配时不区分大小写。",
                                                  .assignTo = &w.chkIgnoreCase}},
                        .assignTo = &w.grpOptions},
           GroupBoxDesc{.title = "请输入正则表达式：",
                        .children = {TextEditDesc{.assignTo = &w.txtPattern},
                                     PushButtonDesc{.text = "复制标准格式的正则表达式",
                                                    .onClicked = [&copyClicks] { ++copyClicks; },
                                                    .assignTo = &w.btnCopy}},
                        .assignTo = &w.grpPattern},
           GroupBoxDesc{.title = "请输入要进行检验的内容：",
                        .children = {TextEditDesc{.assignTo = &w.txtContent},
                                     PushButtonDesc{.text = "验证", .assignTo = &w.btnCheck},
                                     PushButtonDesc{.text = "清除", .assignTo = &w.btnClear},
                                     LabelDesc{.text = "长度为:0", .assignTo = &w.lblLength}},
                        .assignTo = &w.grpContent}},
      .assignTo = &w.window};
}

// Builds the whole tree afresh for each test, so clicks and new bounds in one test cannot reach
// the next.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use window_ and
    // the pointers in w_ without checking the build again.
    auto built = toolkit::NewMainWindow(MainWindowTree(w_, copyClicks_));
    ASSERT_TRUE(built) << built.error().Text();
    // Only the ownership moves. The window object keeps its address, so w_.window still points to
    // it.
    window_ = std::move(*built);
  }

  // Declared before window_ and therefore destroyed after it: the widget pointers and the click
  // counter are still there while the window is being torn down.
  Widgets w_;
  int copyClicks_ = 0;
  std::unique_ptr<toolkit::MainWindow> window_;
};

TEST_F(BuilderTest, CreatesEveryControlInOrderUnderItsParent) {
  ASSERT_EQ(w_.window, window_.get());
  // The top-level controls are children of the client area, not of the main window itself, so the
  // list is read from Client().
  const std::vector<toolkit::Widget*> top{w_.grpOptions, w_.grpPattern, w_.grpContent};
  EXPECT_EQ(window_->Client().Children(), top);
  const std::vector<toolkit::Widget*> options{w_.chkMultiLine, w_.chkSingleLine, w_.chkIgnoreCase};
  EXPECT_EQ(w_.grpOptions->Children(), options);
  const std::vector<toolkit::Widget*> pattern{w_.txtPattern, w_.btnCopy};
  EXPECT_EQ(w_.grpPattern->Children(), pattern);
  const std::vector<toolkit::Widget*> content{w_.txtContent, w_.btnCheck, w_.btnClear,
                                              w_.lblLength};
  EXPECT_EQ(w_.grpContent->Children(), content);

  // The native windows are in the same order: each child follows its elder sibling.
  for (const toolkit::Container* parent : std::vector<const toolkit::Container*>{
           &window_->Client(), w_.grpOptions, w_.grpPattern, w_.grpContent}) {
    // GW_CHILD gives the child at the top of the Z order and GW_HWNDNEXT the one below it. Windows
    // also moves the Tab key through a dialog's controls in this order.
    HWND native = GetWindow(parent->Handle(), GW_CHILD);
    for (const toolkit::Widget* child : parent->Children()) {
      EXPECT_EQ(native, child->Handle());
      EXPECT_EQ(GetParent(child->Handle()), parent->Handle());
      native = GetWindow(native, GW_HWNDNEXT);
    }
    // After the last listed child the walk must have run out. A native child that the toolkit does
    // not list would show up here.
    EXPECT_EQ(native, nullptr);
  }
}

TEST_F(BuilderTest, ControlsHaveTheirClassStyleAndText) {
  struct Row {
    const char* what;
    toolkit::Widget* widget;
    const wchar_t* className;
    // Only the bits in a mask are compared. A bit that is in the mask but not in the expected
    // value must be clear: the first row masks WS_TABSTOP but expects BS_GROUPBOX alone, so that
    // group box must not be a tab stop.
    LONG styleMask;
    LONG style;
    LONG exStyleMask;
    LONG exStyle;
    const wchar_t* text;
  };
  // Bits the edit must have. Its row adds ES_AUTOHSCROLL and WS_HSCROLL to the mask alone, so both
  // must be absent and long lines wrap.
  const LONG edit = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
  // Button types are numbers, not flags, hence BS_TYPEMASK: BS_GROUPBOX is 7 and BS_AUTOCHECKBOX
  // is 3, so testing for the bits of 3 would also accept a group box. SS_LEFT is 0 and can only be
  // seen through SS_TYPEMASK.
  const Row rows[] = {
      {"group box with layout", w_.grpOptions, L"Button", BS_TYPEMASK | WS_TABSTOP, BS_GROUPBOX,
       WS_EX_CONTROLPARENT, WS_EX_CONTROLPARENT, L"表达式处理选项："},
      {"check box", w_.chkMultiLine, L"Button", BS_TYPEMASK | WS_TABSTOP,
       BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, L"多行模式"},
      {"multi-line edit", w_.txtPattern, L"Edit", edit | ES_AUTOHSCROLL | WS_HSCROLL, edit,
       WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE, L""},
      {"push button", w_.btnCopy, L"Button", BS_TYPEMASK | WS_TABSTOP, BS_PUSHBUTTON | WS_TABSTOP,
       0, 0, L"复制标准格式的正则表达式"},
      {"group box without layout", w_.grpContent, L"Button", BS_TYPEMASK, BS_GROUPBOX,
       WS_EX_CONTROLPARENT, WS_EX_CONTROLPARENT, L"请输入要进行检验的内容："},
      {"label", w_.lblLength, L"Static", SS_TYPEMASK | SS_NOPREFIX | SS_NOTIFY | WS_TABSTOP,
       SS_LEFT | SS_NOPREFIX, 0, 0, L"长度为:0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(row.widget, nullptr);
    HWND handle = row.widget->Handle();
    EXPECT_EQ(ClassOf(handle), row.className);
    // This reads each control's own WS_VISIBLE bit. IsWindowVisible would be false for them all,
    // because it also asks the parents and the main window is hidden.
    EXPECT_EQ(StyleOf(handle) & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(StyleOf(handle) & row.styleMask, row.style);
    EXPECT_EQ(ExStyleOf(handle) & row.exStyleMask, row.exStyle);
    EXPECT_EQ(TextOf(handle), row.text);
  }
}

TEST_F(BuilderTest, MainWindowIsATopLevelWindowWithItsTitleAndFrame) {
  HWND handle = window_->Handle();
  EXPECT_EQ(ClassOf(handle), L"VelmoraToolkitMainWindow");
  EXPECT_EQ(TextOf(handle), L"Velmora");
  // For a top-level window GA_PARENT is the desktop window, whereas GetParent would return null or
  // an owner.
  EXPECT_EQ(GetAncestor(handle, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(StyleOf(handle) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_FALSE(IsWindowVisible(handle)) << "the description asked for a hidden window";
  // Bounds of a top-level window are its outer rectangle on the screen.
  ASSERT_TRUE(window_->SetBounds({50, 60, 382, 403}));
  EXPECT_EQ(window_->Bounds(), (toolkit::Rect{50, 60, 382, 403}));
  // The client area covers the window's client rectangle and follows it.
  RECT client{};
  GetClientRect(handle, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height. It is
  // read after SetBounds, which shows that the client area followed the resize.
  EXPECT_EQ(window_->Client().Bounds(), (toolkit::Rect{0, 0, client.right, client.bottom}));
}

TEST_F(BuilderTest, CheckStateTipAndHandlersAreAsDescribed) {
  EXPECT_FALSE(w_.chkMultiLine->Checked());
  EXPECT_FALSE(w_.chkSingleLine->Checked());
  EXPECT_TRUE(w_.chkIgnoreCase->Checked());

  auto toolTip = window_->ControlToolTip();
  ASSERT_TRUE(toolTip);
  wchar_t text[80] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  // A tooltip control finds a tool by hwnd and uId together. Both are the check box's own handle
  // here, so the text is found only while the toolkit registers its tools in that way.
  info.hwnd = w_.chkIgnoreCase->Handle();
  info.uId = reinterpret_cast<UINT_PTR>(w_.chkIgnoreCase->Handle());
  info.lpszText = text;
  (*toolTip)->Send(TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(text, L"匹配时不区分大小写。");
  EXPECT_FALSE((*toolTip)->ToolInfo(*w_.chkMultiLine)) << "a control without a tip is no tool";

  // A click lands only inside the button, so it needs a size.
  ASSERT_TRUE(w_.btnCopy->SetBounds({170, 85, 170, 24}));
  // SendMessageW returns only after the click has been handled, so the count can be read at once
  // without a message loop. Windows notifies the button's parent, here a group box, and from there
  // the click has to reach the handler.
  SendMessageW(w_.btnCopy->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(copyClicks_, 1);
}

TEST_F(BuilderTest, EveryControlShowsTheMessageFont) {
  const auto& font = toolkit::MessageFont();
  ASSERT_TRUE(font);
  for (const toolkit::Widget* widget :
       std::vector<const toolkit::Widget*>{w_.grpOptions, w_.chkMultiLine, w_.txtPattern,
                                           w_.btnCopy, w_.lblLength, &window_->Client()}) {
    SCOPED_TRACE(testing::PrintToString(ClassOf(widget->Handle())));
    // Handles are compared, so the controls must share the one font rather than hold equal copies.
    // A control that was never given a font returns null and fails.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(widget->Handle(), WM_GETFONT, 0, 0)),
              font->Handle());
  }
  // The expected face and height come from the system's current setting, so the test does not
  // depend on which message font the user has. cbSize must be filled in before the call.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_STREQ(font->LogFont().lfFaceName, metrics.lfMessageFont.lfFaceName);
  EXPECT_EQ(font->LogFont().lfHeight, metrics.lfMessageFont.lfHeight);
}

TEST(BuilderDialogTest, DialogHasItsOwnerLabelsFontsAndHandlers) {
  // Declared before the dialog and so destroyed after it. Windows destroys owned windows together
  // with their owner, which would otherwise take the dialog's window away first.
  auto owner = toolkit_test::HiddenHost();
  toolkit::Dialog* dlg = nullptr;
  toolkit::Label* lblProduct = nullptr;
  toolkit::Label* lblVersion = nullptr;
  std::vector<int> keys;
  auto made = toolkit::NewDialog(
      {.title = "关于",
       .size = {800, 400},
       .onKeyDown = [&keys](int key) { keys.push_back(key); },
       .children = {toolkit::LabelDesc{
                        .text = "Velmora  Zirk版",
                        .font = toolkit::FontDesc{.family = "Arial", .pointSize = 24, .bold = true},
                        .assignTo = &lblProduct},
                    toolkit::LabelDesc{.text = "V1.1.0.2", .assignTo = &lblVersion}},
       .assignTo = &dlg},
      owner.get());
  ASSERT_TRUE(made) << made.error().Text();
  ASSERT_EQ(dlg, made->get());
  HWND handle = dlg->Handle();
  EXPECT_EQ(ClassOf(handle), L"VelmoraToolkitDialog");
  EXPECT_EQ(GetWindow(handle, GW_OWNER), owner->Handle());
  EXPECT_FALSE(IsWindowVisible(handle)) << "a dialog shows only when it runs";
  EXPECT_EQ(StyleOf(handle) & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME),
            WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
  EXPECT_EQ(TextOf(handle), L"关于");
  // The description gives a size but no position, so only the width and height are checked.
  EXPECT_EQ(dlg->Bounds().width, 800);
  EXPECT_EQ(dlg->Bounds().height, 400);
  const std::vector<toolkit::Widget*> labels{lblProduct, lblVersion};
  EXPECT_EQ(dlg->Client().Children(), labels);
  EXPECT_EQ(TextOf(lblProduct->Handle()), L"Velmora  Zirk版");

  // The named font: Arial, 24 points at the screen's resolution, bold.
  auto font = reinterpret_cast<HFONT>(SendMessageW(lblProduct->Handle(), WM_GETFONT, 0, 0));
  LOGFONTW chosen{};
  ASSERT_EQ(GetObjectW(font, sizeof chosen, &chosen), static_cast<int>(sizeof chosen));
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_STREQ(chosen.lfFaceName, L"Arial");
  // A negative lfHeight asks for a character height instead of a cell height, and a point is 1/72
  // inch. At 96 dots per inch, 24 points give 24 * 96 / 72 = 32, so -32 is expected.
  EXPECT_EQ(chosen.lfHeight, -MulDiv(24, dpi, 72));
  EXPECT_EQ(chosen.lfWeight, FW_BOLD);
  // The second label names no font and must fall back to the shared message font.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(lblVersion->Handle(), WM_GETFONT, 0, 0)),
            toolkit::MessageFont()->Handle());

  // The key goes straight to the dialog's window, so the handler is reached without the dialog
  // being run or having the focus.
  SendMessageW(handle, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(keys, std::vector<int>{VK_SPACE});
}

// A container on no form: a tip, which lives in the form's tooltip control, cannot be set there.
class Formless : public toolkit::Composite {
 public:
  // Makes a real native window under a bare handle. The host behind that handle does not count as
  // this container's form, which the failure test relies on.
  toolkit::Result<> Make(HWND parentWindow) {
    return InitChild(parentWindow, nullptr, nullptr, L"VelmoraToolkitComposite", WS_VISIBLE, 0);
  }
};

TEST(BuilderFailureTest, FailedBuildResetsTheVariablesItAssigned) {
  auto host = toolkit_test::HiddenHost();
  Formless formless;
  ASSERT_TRUE(formless.Make(host->Client().Handle()));
  toolkit::CheckBox* first = nullptr;
  toolkit::CheckBox* second = nullptr;
  // The first check box has nothing that can fail for want of a form; the second fails on its tip.
  // BuildControls is called directly because a main window or dialog would supply a form.
  auto built = toolkit::BuildControls(
      formless, {toolkit::CheckBoxDesc{.text = "a", .assignTo = &first},
                 toolkit::CheckBoxDesc{.text = "b", .toolTipText = "tip", .assignTo = &second}});
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().Text(), "the widget is not on a form");
  // The first control's variable must be null as well, not just that of the control that failed,
  // or the caller would be left with a pointer into an abandoned build.
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

}  // namespace
