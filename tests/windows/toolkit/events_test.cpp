// Events of the widgets: clicks, text changes (typed and set by the program), key and mouse
// presses, each published to every handler in order and then handed to the native control.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <tuple>
#include <vector>

#include "support.h"

namespace {

using toolkit::MouseButton;

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = toolkit_test::HiddenHost();
    auto& client = host_->Client();
    check_ = toolkit_test::Must(toolkit::NewCheckBox(client));
    button_ = toolkit_test::Must(toolkit::NewPushButton(client));
    edit_ = toolkit_test::Must(toolkit::NewTextEdit(client));
    label_ = toolkit_test::Must(toolkit::NewLabel(client));
    ASSERT_TRUE(check_ && button_ && edit_ && label_);
    // Clicks land only inside a control, so every control gets a size.
    ASSERT_TRUE(check_->SetBounds({10, 10, 100, 24}));
    ASSERT_TRUE(button_->SetBounds({10, 40, 100, 24}));
    ASSERT_TRUE(edit_->SetBounds({10, 70, 200, 60}));
    ASSERT_TRUE(label_->SetBounds({10, 140, 150, 24}));
  }

  // Types `text` at the caret, as the keyboard would: the edit reports EN_CHANGE.
  void Type(const wchar_t* text) {
    SendMessageW(edit_->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  }

  std::unique_ptr<toolkit::MainWindow> host_;
  toolkit::CheckBox* check_ = nullptr;
  toolkit::PushButton* button_ = nullptr;
  toolkit::TextEdit* edit_ = nullptr;
  toolkit::Label* label_ = nullptr;
};

TEST_F(EventsTest, ClickReachesEveryHandlerInOrder) {
  std::vector<std::string> calls;
  button_->Clicked().Attach([&calls] { calls.push_back("first"); });
  const int second = button_->Clicked().Attach([&calls] { calls.push_back("second"); });
  SendMessageW(button_->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

  button_->Clicked().Detach(second);
  SendMessageW(button_->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
}

TEST_F(EventsTest, CheckBoxClickTogglesAndIsReported) {
  int clicks = 0;
  check_->Clicked().Attach([&] { ++clicks; });
  SendMessageW(check_->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(check_->Checked());
  SendMessageW(check_->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(check_->Checked());
  // The program's own change of the state is no click.
  check_->SetChecked(true);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(check_->Checked());
}

// The length label of the main window: it must follow typing and the program's own changes,
// including clearing the box, which a multi-line edit does not report by itself.
TEST_F(EventsTest, TextChangedFollowsTypingAndTheProgramsOwnText) {
  std::vector<std::string> seen;
  edit_->TextChanged().Attach([&] {
    seen.push_back(edit_->Text());
    ASSERT_TRUE(label_->SetText("长度为:" + std::to_string(edit_->Text().size())));
  });
  Type(L"ab");
  Type(L"中");
  EXPECT_EQ(label_->Text(), "长度为:5");
  ASSERT_TRUE(edit_->SetText("x\r\ny"));
  ASSERT_TRUE(edit_->SetText(""));
  EXPECT_EQ(label_->Text(), "长度为:0");
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "ab中", "x\r\ny", ""}));

  // The same text again is no change.
  ASSERT_TRUE(edit_->SetText(""));
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(EventsTest, KeyDownIsPublishedAndReachesTheControl) {
  std::vector<int> keys;
  edit_->KeyDown().Attach([&keys](int key) { keys.push_back(key); });
  ASSERT_TRUE(edit_->SetText("abc"));
  SendMessageW(edit_->Handle(), EM_SETSEL, 0, 0);
  SendMessageW(edit_->Handle(), WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(keys, std::vector<int>{VK_END});
  DWORD start = 0;
  SendMessageW(edit_->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 3u) << "the edit itself moved the caret to the end";
}

TEST_F(EventsTest, CtrlASelectsTheWholeText) {
  ASSERT_TRUE(edit_->SetText("第一行\r\nsecond"));
  SendMessageW(edit_->Handle(), EM_SETSEL, 2, 2);
  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE pressed[256];
  std::copy(std::begin(keys), std::end(keys), std::begin(pressed));
  pressed[VK_CONTROL] = 0x80;
  ASSERT_TRUE(SetKeyboardState(pressed));
  SendMessageW(edit_->Handle(), WM_KEYDOWN, 'A', 0);
  SendMessageW(edit_->Handle(), WM_CHAR, 1, 0);
  SetKeyboardState(keys);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit_->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 11u);
  EXPECT_EQ(edit_->Text(), "第一行\r\nsecond") << "Ctrl+A typed nothing";
}

TEST_F(EventsTest, MouseDownReportsButtonAndPositionThenReachesTheControl) {
  struct Row {
    UINT message;
    UINT release;
    MouseButton button;
  };
  const Row rows[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, MouseButton::Left},
                      {WM_RBUTTONDOWN, WM_RBUTTONUP, MouseButton::Right},
                      {WM_MBUTTONDOWN, WM_MBUTTONUP, MouseButton::Middle}};
  std::vector<std::tuple<int, int, MouseButton>> presses;
  button_->MouseDown().Attach(
      [&presses](int x, int y, MouseButton button) { presses.emplace_back(x, y, button); });
  int clicks = 0;
  button_->Clicked().Attach([&clicks] { ++clicks; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    presses.clear();
    SendMessageW(button_->Handle(), row.message, 0, MAKELPARAM(7, 5));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], std::make_tuple(7, 5, row.button));
    SendMessageW(button_->Handle(), row.release, 0, MAKELPARAM(7, 5));
  }
  // The button saw the left press and release itself: that is a click.
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ContainerAndFormPublishMouseDownToo) {
  int clientPresses = 0;
  int formPresses = 0;
  host_->Client().MouseDown().Attach([&](int, int, MouseButton) { ++clientPresses; });
  host_->MouseDown().Attach([&](int, int, MouseButton) { ++formPresses; });
  SendMessageW(host_->Client().Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(300, 200));
  SendMessageW(host_->Handle(), WM_MBUTTONDOWN, 0, 0);
  EXPECT_EQ(clientPresses, 1);
  EXPECT_EQ(formPresses, 1);
}

}  // namespace
