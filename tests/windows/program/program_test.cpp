// velmora.exe from outside: its start-up lines on a redirected output, its window and controls,
// the verdicts that the verify button shows, the copy and clear buttons, the length label, the
// exit status, and the program built without its icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Control/endpoints.h"
#include "Src/check.h"
#include "driver.h"

namespace {

using program_test::BoxIcon;
using program_test::ClickAndAnswer;
using program_test::Controls;
using program_test::MessageBoxSeen;
using program_test::Program;
using program_test::Send;
using program_test::SendWithCallback;
using program_test::SetText;
using program_test::TextOf;

std::wstring ProgramPath() {
  return program_test::BesideTestBinary(VELMORA_PROGRAM);
}

std::wstring NoIconProgramPath() {
  return program_test::BesideTestBinary(VELMORA_NOICON_PROGRAM);
}

std::wstring RecordedShellProgramPath() {
  return program_test::BesideTestBinary(VELMORA_RECORDED_SHELL_PROGRAM);
}

// What the program prints from its start until its message loop runs; the build without the
// icon skips the icon step.
std::vector<std::string> StartUpLines(bool withIcon) {
  std::vector<std::string> lines{
      "Quorvane From [" + std::string(velmora::endpoints::kSiteHost) + "] :) ",
      "Create MainWindow",
      "<nil>",
      "Set Location",
      "Set ToolTip",
      "Set Icon",
      "Set Center",
      "Set Style",
      "Change System Menus",
      "Set NewWindowProc",
      "Set Events",
      "Run MainWindow"};
  if (!withIcon) std::erase(lines, "Set Icon");
  return lines;
}

// The program's output is exactly `lines`, each ended by CR LF (text mode).
void ExpectOutput(const Program& program, const std::vector<std::string>& lines) {
  EXPECT_EQ(program.Lines(), lines);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  EXPECT_EQ(program.Output(), text);
}

LONG ButtonType(HWND button) {
  return windows_test::StyleOf(button) & BS_TYPEMASK;
}

// The three option check boxes.
struct Options {
  bool multiLine = false;
  bool singleLine = false;
  bool ignoreCase = true;  // as at start-up
};

Options OptionsShown(const Controls& c) {
  return {program_test::Checked(c.multiLine), program_test::Checked(c.singleLine),
          program_test::Checked(c.ignoreCase)};
}

void ExpectOptions(const Controls& c, const Options& expected) {
  const Options shown = OptionsShown(c);
  EXPECT_EQ(shown.multiLine, expected.multiLine) << "多行模式";
  EXPECT_EQ(shown.singleLine, expected.singleLine) << "单行模式";
  EXPECT_EQ(shown.ignoreCase, expected.ignoreCase) << "忽略大小写";
}

BoxIcon IconFor(unsigned style) {
  switch (style) {
    case velmora::IconError:
      return BoxIcon::Error;
    case velmora::IconWarning:
      return BoxIcon::Warning;
    case velmora::IconInformation:
      return BoxIcon::Information;
    default:
      return BoxIcon::Unknown;
  }
}

// The window's title, outer size and fixed frame, and its controls as they start.
void ExpectWindowAtStart(HWND main) {
  EXPECT_EQ(TextOf(main), "Velmora");
  EXPECT_EQ(GetAncestor(main, GA_PARENT), GetDesktopWindow()) << "not a top-level window";
  EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(main, &outer));
  EXPECT_EQ(outer.right - outer.left, 382);
  EXPECT_EQ(outer.bottom - outer.top, 403);
  const LONG style = windows_test::StyleOf(main);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0) << "no maximise box";
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "the frame does not resize";
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);

  const Controls c = program_test::FindControls(main);
  ASSERT_TRUE(c.Complete());
  ExpectOptions(c, Options{});
  for (HWND box : {c.multiLine, c.singleLine, c.ignoreCase}) {
    EXPECT_TRUE(ButtonType(box) == BS_AUTOCHECKBOX || ButtonType(box) == BS_CHECKBOX)
        << TextOf(box) << " is not a check box";
  }
  for (HWND button : {c.copy, c.verify, c.clear}) {
    EXPECT_TRUE(ButtonType(button) == BS_PUSHBUTTON || ButtonType(button) == BS_DEFPUSHBUTTON)
        << TextOf(button) << " is not a push button";
  }
  for (HWND edit : {c.pattern, c.content}) {
    EXPECT_EQ(TextOf(edit), "");
    EXPECT_NE(windows_test::StyleOf(edit) & ES_MULTILINE, 0) << "a one-line edit box";
  }
  EXPECT_EQ(TextOf(c.length), "长度为:0");
}

// Start, window and controls, then the close box: one run of the program.
TEST(ProgramLifeTest, StartsWithItsLinesWindowAndControlsAndEndsWithStatusZeroOnClose) {
  Program program(ProgramPath());
  HWND main = program.Window();
  ASSERT_NE(main, nullptr);
  {
    SCOPED_TRACE("start-up");
    ExpectOutput(program, StartUpLines(true));
    ExpectWindowAtStart(main);
    // The program's icon, the same one for the caption and the task bar.
    const LRESULT big = SendWithCallback(main, WM_GETICON, ICON_BIG);
    EXPECT_NE(big, 0);
    EXPECT_EQ(SendWithCallback(main, WM_GETICON, ICON_SMALL), big);
  }
  const std::optional<DWORD> status = program.Close();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0u);
  SCOPED_TRACE("after the close");
  ExpectOutput(program, StartUpLines(true));
}

// One program for the whole suite; each test starts from empty boxes and the start-up options,
// whatever the one before left.
class ProgramTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { program_ = std::make_unique<Program>(ProgramPath()); }
  static void TearDownTestSuite() {
    if (program_ && program_->Window()) program_->Close();
    program_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(program_ && program_->Window()) << "the program did not start";
    ASSERT_EQ(WaitForSingleObject(program_->Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the program has ended";
    main_ = program_->Window();
    program_test::DismissMessageBoxes(program_->Process(), main_);
    c_ = program_test::FindControls(main_);
    ASSERT_TRUE(c_.Complete());
    SetText(c_.pattern, "");
    SetText(c_.content, "");
    SetOptions(Options{});
    linesBefore_ = program_->Lines();
  }

  void TearDown() override {
    if (!program_ || !main_) return;
    program_test::DismissMessageBoxes(program_->Process(), main_);
    // Nothing that the controls do prints anything.
    EXPECT_EQ(program_->Lines(), linesBefore_) << "lines printed while the test ran";
  }

  // Clicks the check boxes whose state differs from `wanted`.
  void SetOptions(const Options& wanted) {
    const Options shown = OptionsShown(c_);
    if (shown.multiLine != wanted.multiLine) Send(c_.multiLine, BM_CLICK);
    if (shown.singleLine != wanted.singleLine) Send(c_.singleLine, BM_CLICK);
    if (shown.ignoreCase != wanted.ignoreCase) Send(c_.ignoreCase, BM_CLICK);
    ExpectOptions(c_, wanted);
  }

  std::optional<MessageBoxSeen> ClickAndAnswer(HWND button) {
    return program_test::ClickAndAnswer(program_->Process(), main_, button);
  }

  // Waits until `window` shows `text`; true when it did in time.
  bool WaitForText(HWND window, const std::string& text) {
    return program_test::WaitUntil([&] { return TextOf(window) == text; }, program_->Process());
  }

  static std::unique_ptr<Program> program_;
  HWND main_ = nullptr;
  Controls c_;
  std::vector<std::string> linesBefore_;
};

std::unique_ptr<Program> ProgramTest::program_;

constexpr char kEmptyTitle[] = "关键内容为空";
constexpr char kMatchedTitle[] = "匹配成功";
constexpr char kMatchedText[] = "结果正确。\n输入的数据与正则表达式匹配。";
constexpr char kNotMatchedTitle[] = "匹配失败";
constexpr char kNotMatchedText[] = "结果错误。\n输入的数据与正则表达式不匹配。";
constexpr char kMalformedTitle[] = "非法内容";
constexpr char kMalformedPrefix[] = "[正则表达式]格式有错，请检查：\r\n\r\nerror parsing regexp: ";
constexpr Options kDefaults{};
constexpr Options kMultiLine{.multiLine = true};
constexpr Options kSingleLine{.singleLine = true};
constexpr Options kCaseSensitive{.ignoreCase = false};

TEST_F(ProgramTest, VerifyShowsTheVerdictInAMessageBoxOverTheWindow) {
  struct Case {
    const char* name;
    const char* pattern;
    const char* content;
    Options options;
    const char* title;
    // Null: the parser's own message, from the check logic, after kMalformedPrefix.
    const char* text;
    BoxIcon icon;
  };
  const Case cases[] = {
      {"both empty", "", "", kDefaults, kEmptyTitle, "请填写 [正则表达式][检验的内容] 。",
       BoxIcon::Warning},
      {"pattern of blanks and line breaks", " \r\n　 \r\n", "abc", kDefaults, kEmptyTitle,
       "请填写 [正则表达式] 。", BoxIcon::Warning},
      {"content of blanks", "abc", "  　 ", kDefaults, kEmptyTitle, "请填写 [检验的内容] 。",
       BoxIcon::Warning},
      {"malformed pattern", "(abc", "abc", kDefaults, kMalformedTitle, nullptr, BoxIcon::Error},
      {"matched ignoring case", "abc", "xABCx", kDefaults, kMatchedTitle, kMatchedText,
       BoxIcon::Information},
      {"case-sensitive", "abc", "xABCx", kCaseSensitive, kNotMatchedTitle, kNotMatchedText,
       BoxIcon::Warning},
      {"multi-line: $ at a line's end", "^def$", "abc\r\ndef", kMultiLine, kMatchedTitle,
       kMatchedText, BoxIcon::Information},
      {"not multi-line: ^ only at the start", "^def$", "abc\r\ndef", kDefaults, kNotMatchedTitle,
       kNotMatchedText, BoxIcon::Warning},
      {"single-line: . takes a line break", "a.c", "a\r\nc", kSingleLine, kMatchedTitle,
       kMatchedText, BoxIcon::Information},
      {"not single-line", "a.c", "a\r\nc", kDefaults, kNotMatchedTitle, kNotMatchedText,
       BoxIcon::Warning},
      {"content trimmed of blanks and ideographic spaces", "^abc$", " 　abc　 ", kDefaults,
       kMatchedTitle, kMatchedText, BoxIcon::Information},
      {"pattern over two lines with a blank", "a b\r\nc", "xabcx", kDefaults, kMatchedTitle,
       kMatchedText, BoxIcon::Information},
      {"CJK and a character beyond U+FFFF over a line break", "^中文😀\\n$", "　中文😀\r\n　 ",
       kDefaults, kMatchedTitle, kMatchedText, BoxIcon::Information},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    SetText(c_.pattern, row.pattern);
    SetText(c_.content, row.content);
    SetOptions(row.options);
    const std::optional<MessageBoxSeen> box = ClickAndAnswer(c_.verify);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, row.title);
    if (row.text) {
      EXPECT_EQ(box->text, row.text);
    } else {
      EXPECT_TRUE(box->text.starts_with(kMalformedPrefix)) << box->text;
    }
    EXPECT_EQ(box->icon, row.icon);
    EXPECT_EQ(box->buttons, 1);
    // The box shows what the check logic gives for the same texts and options.
    const velmora::checkVerdict expected =
        velmora::checkPattern(row.pattern, row.content,
                              {.multiLine = row.options.multiLine,
                               .singleLine = row.options.singleLine,
                               .ignoreCase = row.options.ignoreCase});
    EXPECT_EQ(box->title, expected.title);
    EXPECT_EQ(box->text, expected.text);
    EXPECT_EQ(box->icon, IconFor(expected.icon));
    // The check leaves the texts as they were typed.
    EXPECT_EQ(TextOf(c_.pattern), row.pattern);
    EXPECT_EQ(TextOf(c_.content), row.content);
  }
}

TEST_F(ProgramTest, CopyPutsThePatternInStandardFormOnTheClipboard) {
  struct Case {
    const char* pattern;
    const char* copied;
  };
  const Case cases[] = {
      {"a b\r\nc", "abc"},
      {" 　x\r\n y　\r\n", "xy"},
      {"", ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << testing::PrintToString(row.pattern));
    // Something else first, so that a copy that does not happen shows.
    program_test::PutOnClipboard("left from before");
    SetText(c_.pattern, row.pattern);
    const std::optional<MessageBoxSeen> box = ClickAndAnswer(c_.copy);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "复制成功");
    EXPECT_EQ(box->text, "标准格式的正则表达式已经复制到剪贴板。");
    EXPECT_EQ(box->icon, BoxIcon::Information);
    EXPECT_EQ(box->buttons, 1);
    EXPECT_EQ(program_test::ClipboardText(), std::optional<std::string>(row.copied));
    EXPECT_EQ(TextOf(c_.pattern), row.pattern) << "the pattern box keeps its text";
  }
}

TEST_F(ProgramTest, ClearEmptiesOnlyTheContent) {
  SetText(c_.pattern, "a+b");
  SetText(c_.content, "aab\r\nx");
  const Options options{.multiLine = true, .singleLine = false, .ignoreCase = false};
  SetOptions(options);
  program_test::Type(c_.content, "y");
  ASSERT_TRUE(
      program_test::WaitUntil([&] { return TextOf(c_.length) != "长度为:0"; }, program_->Process()))
      << "typing left the length at 0";

  ASSERT_TRUE(PostMessageW(c_.clear, BM_CLICK, 0, 0));
  EXPECT_TRUE(WaitForText(c_.content, ""));
  EXPECT_TRUE(WaitForText(c_.length, "长度为:0")) << TextOf(c_.length);
  EXPECT_EQ(TextOf(c_.pattern), "a+b");
  ExpectOptions(c_, options);
  EXPECT_EQ(program_test::MessageBoxOver(main_), nullptr) << "clearing shows no box";
}

TEST_F(ProgramTest, LengthLabelCountsTheContentsBytesAsItIsTyped) {
  enum class Into { Content, Pattern };
  enum class How { Keys, ReplaceSelection };
  struct Step {
    Into into;
    How how;
    const char* input;
    const char* length;  // the label afterwards
  };
  const Step steps[] = {
      {Into::Content, How::Keys, "中", "长度为:3"},
      {Into::Content, How::Keys, "a", "长度为:4"},
      // Enter: CR LF in the box, one byte counted.
      {Into::Content, How::Keys, "\r", "长度为:5"},
      // Typing into the pattern box leaves the label alone.
      {Into::Pattern, How::Keys, "中x\r", "长度为:5"},
      {Into::Content, How::ReplaceSelection, "é中", "长度为:10"},
      // Backspace takes the last character off again.
      {Into::Content, How::Keys, "\b", "长度为:7"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "input " << testing::PrintToString(step.input));
    HWND edit = step.into == Into::Content ? c_.content : c_.pattern;
    if (step.how == How::Keys) {
      program_test::Type(edit, step.input);
    } else {
      program_test::ReplaceSelection(edit, step.input);
    }
    if (step.into == Into::Pattern) {
      // Sent, so the program has handled the keys and whatever they changed.
      EXPECT_EQ(TextOf(c_.length), step.length);
    } else {
      EXPECT_TRUE(WaitForText(c_.length, step.length)) << TextOf(c_.length);
    }
  }
  EXPECT_EQ(TextOf(c_.content), "中a\r\né");
  EXPECT_EQ(TextOf(c_.pattern), "中x\r\n");
}

// Tab reaches each push button, and Enter on it does what a click does, once: one verdict, one
// copy with its box, the content cleared.
TEST_F(ProgramTest, EnterOnAButtonReachedWithTabPressesItOnce) {
  const HANDLE process = program_->Process();
  // A second press would show a second box right after the first has closed, before the
  // program answers anything sent to it.
  const auto expectNoSecondBox = [&] {
    Send(main_, WM_NULL);
    EXPECT_TRUE(program_test::MessageBoxesOver(main_).empty()) << "a second box";
  };
  const auto pressEnter = [](HWND button) {
    return [button] { program_test::PostKey(button, VK_RETURN); };
  };
  {
    SCOPED_TRACE("验证");
    SetText(c_.pattern, "abc");
    SetText(c_.content, "xABCx");
    ASSERT_TRUE(program_test::TabTo(process, main_, c_.verify));
    const auto box = program_test::ActAndAnswer(process, main_, pressEnter(c_.verify));
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, kMatchedTitle);
    EXPECT_EQ(box->text, kMatchedText);
    expectNoSecondBox();
  }
  {
    SCOPED_TRACE("复制");
    program_test::PutOnClipboard("left from before");
    SetText(c_.pattern, " a b\r\nc ");
    ASSERT_TRUE(program_test::TabTo(process, main_, c_.copy));
    const auto box = program_test::ActAndAnswer(process, main_, pressEnter(c_.copy));
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "复制成功");
    expectNoSecondBox();
    EXPECT_EQ(program_test::ClipboardText(), std::optional<std::string>("abc"));
  }
  {
    SCOPED_TRACE("清除");
    SetText(c_.content, "to be cleared");
    ASSERT_TRUE(program_test::TabTo(process, main_, c_.clear));
    program_test::PostKey(c_.clear, VK_RETURN);
    EXPECT_TRUE(WaitForText(c_.content, ""));
    program_test::Drain(process, c_.pattern);
    EXPECT_TRUE(program_test::MessageBoxesOver(main_).empty()) << "clearing shows no box";
    EXPECT_EQ(TextOf(c_.pattern), " a b\r\nc ");
  }
  // Enter in the boxes still makes a line break.
  ASSERT_TRUE(program_test::TabTo(process, main_, c_.content));
  program_test::PostKey(c_.content, VK_RETURN);
  EXPECT_TRUE(WaitForText(c_.content, "\r\n")) << TextOf(c_.content);
  EXPECT_TRUE(program_test::MessageBoxesOver(main_).empty());
}

// velmora.exe with its shell calls recorded: the About dialog over the main window, opened by
// F1 and the system menu as a user opens it. The dialog prints its seven construction lines at
// each opening and "OpenUrl: " at each link press; the recorder adds "Shell: " and the file.
class AboutProgramTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { program_ = std::make_unique<Program>(RecordedShellProgramPath()); }
  static void TearDownTestSuite() {
    if (program_ && program_->Window()) program_->Close();
    program_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(program_ && program_->Window()) << "the program did not start";
    ASSERT_EQ(WaitForSingleObject(program_->Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the program has ended";
    main_ = program_->Window();
    c_ = program_test::FindControls(main_);
    ASSERT_TRUE(c_.Complete());
    ASSERT_TRUE(GetWindowRect(main_, &home_));
  }

  void TearDown() override {
    if (!program_ || !main_) return;
    for (HWND about : program_test::AboutDialogsOver(main_)) PostMessageW(about, WM_CLOSE, 0, 0);
    program_test::WaitUntil([&] { return program_test::AboutDialogsOver(main_).empty(); },
                            program_->Process());
    program_test::DismissMessageBoxes(program_->Process(), main_);
    SetWindowPos(main_, nullptr, home_.left, home_.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The About dialog that `open` opens, once it is on the screen; null (with a failure) when
  // none came.
  HWND OpenAbout(const std::function<void()>& open) {
    open();
    HWND about = nullptr;
    const bool shown = program_test::WaitUntil(
        [&] {
          const auto dialogs = program_test::AboutDialogsOver(main_);
          about =
              dialogs.size() == 1 && IsWindowVisible(dialogs.front()) ? dialogs.front() : nullptr;
          return about != nullptr;
        },
        program_->Process());
    EXPECT_TRUE(shown) << "no About dialog came";
    return about;
  }
  HWND OpenAboutFromTheMenu() {
    return OpenAbout([this] { PostMessageW(main_, WM_SYSCOMMAND, kAboutCommand, 0); });
  }

  // Presses a key where the focus is and waits until the dialog has gone and the main window
  // takes input again.
  void CloseWithAKey(HWND about) {
    HWND focus = program_test::FocusIn(about);
    program_test::PostKey(focus ? focus : about, 'A');
    EXPECT_TRUE(program_test::WaitUntil([&] { return !IsWindow(about) && IsWindowEnabled(main_); },
                                        program_->Process()))
        << "the key press did not close the About dialog";
  }

  static std::vector<std::string> AboutLines() {
    return {"FrmAbout Newing",        "FrmAbout Create common resource",
            "FrmAbout Create Dialog", "FrmAbout Dialog Inited",
            "FrmAbout Set Style",     "FrmAbout Set NewWindowProc",
            "FrmAbout Set background"};
  }
  std::vector<std::string> NewLines(size_t before) const {
    const auto lines = program_->Lines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(before, lines.size())),
            lines.end()};
  }

  static constexpr WPARAM kAboutCommand = 1125;
  static std::unique_ptr<Program> program_;
  HWND main_ = nullptr;
  Controls c_;
  RECT home_{};
};

std::unique_ptr<Program> AboutProgramTest::program_;

// F1 in a verdict box reaches the main window, which the box has disabled: no About dialog
// opens over the box, and the main window stays disabled until the box is closed. Afterwards F1
// opens the dialog as usual.
TEST_F(AboutProgramTest, F1OverAVerdictBoxOpensNoAboutAndAfterTheBoxItDoes) {
  const HANDLE process = program_->Process();
  SetText(c_.pattern, "abc");
  SetText(c_.content, "xabcx");
  const size_t before = program_->Lines().size();
  ASSERT_TRUE(PostMessageW(c_.verify, BM_CLICK, 0, 0));
  HWND box = nullptr;
  ASSERT_TRUE(program_test::WaitUntil(
      [&] { return (box = program_test::MessageBoxOver(main_)) != nullptr; }, process));
  HWND inBox = program_test::FocusIn(box);
  ASSERT_NE(inBox, nullptr);
  PostMessageW(inBox, program_test::kKeyF1, 0, 0);
  program_test::Drain(process, c_.content);
  EXPECT_TRUE(program_test::AboutDialogsOver(main_).empty()) << "an About dialog over the box";
  EXPECT_TRUE(IsWindow(box)) << "the box is still open";
  EXPECT_FALSE(IsWindowEnabled(main_)) << "the main window stays disabled under the box";
  EXPECT_EQ(NewLines(before), std::vector<std::string>{});

  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(
      program_test::WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main_); }, process));
  HWND focus = program_test::FocusIn(main_);
  ASSERT_NE(focus, nullptr);
  HWND about = OpenAbout([focus] { PostMessageW(focus, program_test::kKeyF1, 0, 0); });
  ASSERT_NE(about, nullptr);
  EXPECT_FALSE(IsWindowEnabled(main_)) << "the About dialog is modal";
  CloseWithAKey(about);
  EXPECT_EQ(NewLines(before), AboutLines());
}

// Wherever the main window stands, even partly off the screen, the About dialog opens inside
// the work area of its monitor, centred on the main window where that fits.
TEST_F(AboutProgramTest, OpensInsideTheWorkAreaWhereverTheMainWindowIs) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  const int width = home_.right - home_.left;
  const int height = home_.bottom - home_.top;
  const int middleX = (work.left + work.right - width) / 2;
  const int middleY = (work.top + work.bottom - height) / 2;
  struct Row {
    const char* what;
    POINT corner;
  };
  const Row rows[] = {
      {"in the middle", {middleX, middleY}},
      {"at the left edge", {work.left, middleY}},
      {"at the right edge", {work.right - width, middleY}},
      {"at the top edge", {middleX, work.top}},
      {"at the bottom edge", {middleX, work.bottom - height}},
      {"half off the top left corner", {work.left - width / 2, work.top - height / 2}},
      {"half off the bottom right corner", {work.right - width / 2, work.bottom - height / 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(SetWindowPos(main_, nullptr, row.corner.x, row.corner.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    HWND about = OpenAboutFromTheMenu();
    ASSERT_NE(about, nullptr);
    RECT shown{};
    GetWindowRect(about, &shown);
    EXPECT_EQ(shown.right - shown.left, 800);
    EXPECT_EQ(shown.bottom - shown.top, 400);
    EXPECT_GE(shown.left, work.left);
    EXPECT_GE(shown.top, work.top);
    EXPECT_LE(shown.right, work.right);
    EXPECT_LE(shown.bottom, work.bottom);
    // Centred on the main window along each axis where that keeps it inside.
    const int centredX = row.corner.x + (width - 800) / 2;
    const int centredY = row.corner.y + (height - 400) / 2;
    if (centredX >= work.left && centredX + 800 <= work.right) {
      EXPECT_EQ(shown.left, centredX);
    }
    if (centredY >= work.top && centredY + 400 <= work.bottom) {
      EXPECT_EQ(shown.top, centredY);
    }
    CloseWithAKey(about);
  }
}

// A press on a link opens its target (recorded, never opened) and keeps the dialog, the link
// taking the focus; a key press then closes the dialog.
TEST_F(AboutProgramTest, AfterAClickOnALinkAKeyPressClosesTheDialog) {
  const size_t before = program_->Lines().size();
  HWND about = OpenAboutFromTheMenu();
  ASSERT_NE(about, nullptr);
  HWND link = nullptr;
  EnumChildWindows(
      about,
      [](HWND window, LPARAM found) -> BOOL {
        if (windows_test::ClassOf(window) == L"SysLink" && TextOf(window) == "<a>Update</a>") {
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&link));
  ASSERT_NE(link, nullptr) << "no Update link";
  // On the link's text, near its left end.
  PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 7));
  PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(4, 7));
  const std::string url(velmora::endpoints::kUpdateUrl);
  std::vector<std::string> expected = AboutLines();
  expected.push_back("Shell: " + url);
  expected.push_back("OpenUrl: " + url);
  EXPECT_TRUE(
      program_test::WaitUntil([&] { return NewLines(before) == expected; }, program_->Process()))
      << testing::PrintToString(NewLines(before));
  program_test::Drain(program_->Process(), c_.content);
  EXPECT_TRUE(IsWindowVisible(about)) << "the click on the link kept the dialog";
  EXPECT_EQ(program_test::FocusIn(main_), link) << "the click gave the link the focus";
  CloseWithAKey(about);
  EXPECT_EQ(NewLines(before), expected) << "nothing more is printed";
}

// The build without "Icon1": one line less, no icon of its own, otherwise the same program.
TEST(NoIconProgramTest, RunsWithoutTheIconStepAndEndsWithStatusZero) {
  Program program(NoIconProgramPath());
  HWND main = program.Window();
  ASSERT_NE(main, nullptr);
  ExpectOutput(program, StartUpLines(false));
  EXPECT_EQ(SendWithCallback(main, WM_GETICON, ICON_BIG), 0);
  EXPECT_EQ(SendWithCallback(main, WM_GETICON, ICON_SMALL), 0);

  const Controls c = program_test::FindControls(main);
  ASSERT_TRUE(c.Complete());
  SetText(c.pattern, "abc");
  SetText(c.content, "xABCx");
  const std::optional<MessageBoxSeen> box = ClickAndAnswer(program.Process(), main, c.verify);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->title, kMatchedTitle);
  EXPECT_EQ(box->text, kMatchedText);
  EXPECT_EQ(box->icon, BoxIcon::Information);

  const std::optional<DWORD> status = program.Close();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0u);
  ExpectOutput(program, StartUpLines(false));
}

}  // namespace
