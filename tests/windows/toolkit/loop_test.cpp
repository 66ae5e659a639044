// The message loops: the main window's loop with the dialog manager's keyboard navigation
// (driven through posted messages and a replaced window procedure, as the program hooks its
// main window), and modal dialog runs with their owner.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support.h"

namespace {

// Replaces a window's procedure the way the program does (SetWindowLongPtr with GWLP_WNDPROC,
// the old one called with CallWindowProc) and runs `onAppMessage` for every WM_APP.
class Hook {
 public:
  Hook(HWND window, std::function<void()> onAppMessage)
      : window_(window), onApp_(std::move(onAppMessage)) {
    current = this;
    old_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Hook::Proc)));
  }
  ~Hook() {
    if (IsWindow(window_)) {
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_));
    }
    current = nullptr;
  }
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;

  std::vector<WPARAM> commands;  // WM_COMMAND identifiers that reached the window
  std::vector<UINT> messages;    // every message that reached the window

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Hook* self = current;
    self->messages.push_back(message);
    if (message == WM_APP) self->onApp_();
    if (message == WM_COMMAND) self->commands.push_back(LOWORD(wParam));
    return CallWindowProcW(self->old_, window, message, wParam, lParam);
  }

  static inline Hook* current = nullptr;
  HWND window_;
  WNDPROC old_ = nullptr;
  std::function<void()> onApp_;
};

struct Tree {
  toolkit::CheckBox* first = nullptr;
  toolkit::CheckBox* second = nullptr;
  toolkit::Label* label = nullptr;
  toolkit::TextEdit* edit = nullptr;
  toolkit::PushButton* button = nullptr;
  toolkit::TextEdit* other = nullptr;
};

std::unique_ptr<toolkit::MainWindow> MakeWindow(Tree& t, bool visible) {
  using namespace toolkit;
  auto window = toolkit_test::Must(NewMainWindow(
      {.title = "loop",
       .size = {300, 300},
       .visible = visible,
       .children = {GroupBoxDesc{.layout = GridLayout{},
                                 .children = {CheckBoxDesc{.text = "a", .assignTo = &t.first},
                                              CheckBoxDesc{.text = "b", .assignTo = &t.second}}},
                    LabelDesc{.text = "no tab stop", .assignTo = &t.label},
                    GroupBoxDesc{.children = {TextEditDesc{.assignTo = &t.edit},
                                              PushButtonDesc{.text = "c", .assignTo = &t.button}}},
                    TextEditDesc{.assignTo = &t.other}}}));
  if (window) {
    auto& group = *static_cast<Container*>(t.first->Parent());
    (void)group.SetBounds({0, 0, 280, 100});
    (void)t.edit->Parent()->SetBounds({0, 110, 280, 100});
    (void)t.edit->SetBounds({10, 20, 200, 40});
    (void)t.button->SetBounds({10, 70, 80, 24});
    (void)t.other->SetBounds({0, 220, 280, 40});
  }
  return window;
}

TEST(MainLoopTest, ShowsTheWindowAtTheEndOfConstructionWithTheFocusOnTheFirstControl) {
  Tree t;
  auto window = MakeWindow(t, true);
  ASSERT_TRUE(window);
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_EQ(GetFocus(), t.first->Handle());
}

// Tab goes through the controls with a tab stop in description order, into group boxes and out
// of multi-line edits, and wraps around; the loop ends when the window is closed.
TEST(MainLoopTest, TabMovesTheFocusInDescriptionOrderUntilTheWindowCloses) {
  Tree t;
  auto window = MakeWindow(t, false);
  ASSERT_TRUE(window);
  SetFocus(t.first->Handle());
  // Read now: closing destroys the windows.
  const std::vector<HWND> expected{t.first->Handle(),  t.second->Handle(), t.edit->Handle(),
                                   t.button->Handle(), t.other->Handle(),  t.first->Handle()};
  std::vector<HWND> focus;
  HWND handle = window->Handle();
  Hook hook(handle, [&focus, handle] {
    focus.push_back(GetFocus());
    if (focus.size() == 6) {
      PostMessageW(handle, WM_CLOSE, 0, 0);
      return;
    }
    // To the focused control, as a key press goes.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(handle, WM_APP, 0, 0);
  });
  PostMessageW(handle, WM_APP, 0, 0);
  EXPECT_EQ(window->Run(), 0);
  EXPECT_EQ(window->Handle(), nullptr) << "closing destroyed the window";
  EXPECT_EQ(focus, expected);
}

// Enter in a multi-line edit inserts a line break; the dialog manager does not turn it into
// the OK command.
TEST(MainLoopTest, EnterInAMultiLineEditInsertsALineBreak) {
  Tree t;
  auto window = MakeWindow(t, false);
  ASSERT_TRUE(window);
  HWND handle = window->Handle();
  SetFocus(t.other->Handle());
  ASSERT_TRUE(t.other->SetText("ab"));
  SendMessageW(t.other->Handle(), EM_SETSEL, 1, 1);
  std::string text;
  int round = 0;
  Hook hook(handle, [&] {
    // The character that the key press makes is posted behind this first WM_APP; a second
    // round comes after it.
    if (++round == 1) {
      PostMessageW(handle, WM_APP, 0, 0);
      return;
    }
    text = t.other->Text();
    PostMessageW(handle, WM_CLOSE, 0, 0);
  });
  PostMessageW(t.other->Handle(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageW(handle, WM_APP, 0, 0);
  window->Run();
  EXPECT_EQ(text, "a\r\nb");
  EXPECT_TRUE(hook.commands.empty()) << "the window got command " << hook.commands.front();
}

// The system turns an F1 press into WM_KEYF1 for the focused control, whose default handling
// sends WM_HELP; that must travel up through group box and client area to the main window.
TEST(MainLoopTest, HelpFromAControlReachesTheMainWindow) {
  constexpr UINT kKeyF1 = 0x004D;  // WM_KEYF1, as the system posts it for an F1 press
  Tree t;
  auto window = MakeWindow(t, false);
  ASSERT_TRUE(window);
  HWND handle = window->Handle();
  SetFocus(t.edit->Handle());
  Hook hook(handle, [handle] { PostMessageW(handle, WM_CLOSE, 0, 0); });
  PostMessageW(t.edit->Handle(), kKeyF1, 0, 0);
  PostMessageW(handle, WM_APP, 0, 0);
  window->Run();
  EXPECT_EQ(std::count(hook.messages.begin(), hook.messages.end(), WM_HELP), 1);
}

TEST(MainLoopTest, RunReturnsAtOnceForAClosedWindowAndLeavesNoQuitBehind) {
  Tree t;
  auto window = MakeWindow(t, false);
  ASSERT_TRUE(window);
  DestroyWindow(window->Handle());
  EXPECT_EQ(window->Run(), 0);
  MSG message{};
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "a window destroyed outside its loop must not end the next loop";
}

// Each way of ending a modal run: the run returns the result, re-enables and re-activates the
// owner (whose focused control gets the focus back), and destroys the dialog. The dialog runs
// visible, centred on its owner and disabling it; what happens inside the run is observed from a
// posted message.
TEST(ModalDialogTest, RunDisablesTheOwnerAndEndsWhenTheDialogCloses) {
  struct Row {
    const char* what;
    std::function<void(toolkit::Dialog&)> end;
    int expected;
  };
  const Row rows[] = {
      {"Close from a handler", [](toolkit::Dialog& d) { d.Close(42); }, 42},
      {"the close box (WM_CLOSE)",
       [](toolkit::Dialog& d) { PostMessageW(d.Handle(), WM_CLOSE, 0, 0); }, IDCANCEL},
      {"a key press through the description's key-down handler",
       [](toolkit::Dialog& d) { PostMessageW(d.Handle(), WM_KEYDOWN, 'Q', 0); }, 7},
  };
  Tree t;
  auto owner = MakeWindow(t, false);
  ASSERT_TRUE(owner);
  ASSERT_TRUE(owner->SetBounds({100, 100, 400, 300}));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    toolkit::Dialog* dialog = nullptr;
    auto made =
        toolkit::NewDialog({.title = "modal",
                            .size = {200, 100},
                            .onKeyDown = [&dialog](int key) { dialog->Close(key == 'Q' ? 7 : 0); },
                            .children = {toolkit::LabelDesc{.text = "text"}},
                            .assignTo = &dialog},
                           owner.get());
    ASSERT_TRUE(made) << made.error().Text();
    HWND handle = dialog->Handle();
    bool ownerEnabled = true;
    bool visible = false;
    HWND focus = nullptr;
    toolkit::Rect bounds;
    Hook hook(handle, [&] {
      ownerEnabled = IsWindowEnabled(owner->Handle());
      visible = IsWindowVisible(handle);
      focus = GetFocus();
      bounds = dialog->Bounds();
      row.end(*dialog);
    });
    SetFocus(t.edit->Handle());
    PostMessageW(handle, WM_APP, 0, 0);
    EXPECT_EQ(dialog->Run(), row.expected);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(visible);
    EXPECT_EQ(focus, handle) << "with no tab stop inside, the dialog takes the keys itself";
    EXPECT_EQ(bounds, (toolkit::Rect{200, 200, 200, 100}));
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_EQ(GetActiveWindow(), owner->Handle());
    EXPECT_EQ(GetFocus(), t.edit->Handle()) << "the owner's control gets the focus back";
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(dialog->Handle(), nullptr);
  }
}

// A quit message during a modal run ends the run and is left for the outer loop.
TEST(ModalDialogTest, QuitEndsTheRunAndIsLeftForTheOuterLoop) {
  Tree t;
  auto owner = MakeWindow(t, false);
  ASSERT_TRUE(owner);
  auto dialog = toolkit_test::Must(toolkit::NewDialog({.size = {200, 100}}, owner.get()));
  ASSERT_TRUE(dialog);
  PostQuitMessage(5);
  dialog->Run();
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 5u);
}

TEST(ModalDialogTest, DialogClosedBeforeItsRunIsNeverShown) {
  Tree t;
  auto owner = MakeWindow(t, false);
  ASSERT_TRUE(owner);
  auto dialog = toolkit_test::Must(toolkit::NewDialog({.size = {200, 100}}, owner.get()));
  ASSERT_TRUE(dialog);
  HWND handle = dialog->Handle();
  Hook hook(handle, [] {});
  dialog->Close(3);
  EXPECT_EQ(dialog->Run(), 3);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(std::count(hook.messages.begin(), hook.messages.end(), WM_SHOWWINDOW), 0);
  EXPECT_EQ(std::count(hook.messages.begin(), hook.messages.end(), WM_DESTROY), 1);
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
}

// A key press posted to the focused control, as the keyboard would deliver it; `up` adds its
// release.
void PostKey(HWND control, WPARAM key, bool up) {
  PostMessageW(control, WM_KEYDOWN, key, 0x00000001);
  if (up) PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

// Enter on a focused push button presses it, as Space does: each key once, whether the focus
// came by Tab or otherwise. Enter on a check box presses nothing.
TEST(MainLoopTest, EnterOrSpaceOnAFocusedPushButtonPressesItOnce) {
  struct Row {
    const char* what;
    WPARAM key;
    bool onButton;
    bool viaTab;  // Tab from the edit box before it gives the button the focus
    int buttonClicks;
    int checkBoxClicks;
  };
  const Row rows[] = {
      {"enter on the push button", VK_RETURN, true, false, 1, 0},
      {"enter on the push button reached with Tab", VK_RETURN, true, true, 1, 0},
      {"space on the push button", VK_SPACE, true, false, 1, 0},
      {"enter on a check box", VK_RETURN, false, false, 0, 0},
      {"space on a check box", VK_SPACE, false, false, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Tree t;
    auto window = MakeWindow(t, false);
    ASSERT_TRUE(window);
    int buttonClicks = 0;
    int checkBoxClicks = 0;
    t.button->Clicked().Attach([&buttonClicks] { ++buttonClicks; });
    t.first->Clicked().Attach([&checkBoxClicks] { ++checkBoxClicks; });
    HWND handle = window->Handle();
    HWND control = row.onButton ? t.button->Handle() : t.first->Handle();
    SetFocus(row.viaTab ? t.edit->Handle() : control);
    Hook hook(handle, [handle] { PostMessageW(handle, WM_CLOSE, 0, 0); });
    if (row.viaTab) PostKey(t.edit->Handle(), VK_TAB, true);
    PostKey(control, row.key, true);
    PostMessageW(handle, WM_APP, 0, 0);
    window->Run();
    EXPECT_EQ(buttonClicks, row.buttonClicks);
    EXPECT_EQ(checkBoxClicks, row.checkBoxClicks);
  }
}

// The arrow keys move the focus within a group of controls, as in a dialog: the dialog
// manager asks the window to do it with WM_NEXTDLGCTL.
TEST(MainLoopTest, ArrowKeysMoveTheFocusBetweenTheControlsOfAGroup) {
  struct Row {
    WPARAM key;
    bool fromFirst;  // else from the second check box
    bool toSecond;
  };
  const Row rows[] = {
      {VK_DOWN, true, true},
      {VK_RIGHT, true, true},
      {VK_UP, false, false},
      {VK_LEFT, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "key " << row.key << (row.fromFirst ? " on a" : " on b"));
    Tree t;
    auto window = MakeWindow(t, false);
    ASSERT_TRUE(window);
    HWND handle = window->Handle();
    HWND from = row.fromFirst ? t.first->Handle() : t.second->Handle();
    HWND expected = row.toSecond ? t.second->Handle() : t.first->Handle();
    SetFocus(from);
    HWND focus = nullptr;
    Hook hook(handle, [&focus, handle] {
      focus = GetFocus();
      PostMessageW(handle, WM_CLOSE, 0, 0);
    });
    PostKey(from, row.key, true);
    PostMessageW(handle, WM_APP, 0, 0);
    window->Run();
    EXPECT_EQ(focus, expected);
    EXPECT_EQ(std::count(hook.messages.begin(), hook.messages.end(), WM_NEXTDLGCTL), 1);
  }
}

// WM_NEXTDLGCTL as a dialog takes it: to a given control, or to the next or previous tab stop
// (wrapping around); an edit box reached this way shows its text selected.
TEST(MainLoopTest, NextDialogControlMovesTheFocusAsAskedAndSelectsAnEditsText) {
  Tree t;
  auto window = MakeWindow(t, false);
  ASSERT_TRUE(window);
  HWND handle = window->Handle();
  ASSERT_TRUE(t.other->SetText("abc"));
  SendMessageW(t.other->Handle(), EM_SETSEL, 1, 1);
  SetFocus(t.button->Handle());

  SendMessageW(handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(t.other->Handle()), TRUE);
  EXPECT_EQ(GetFocus(), t.other->Handle());
  DWORD start = 0, end = 0;
  SendMessageW(t.other->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 3u);

  SendMessageW(handle, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), t.first->Handle()) << "next after the last tab stop: the first";
  SendMessageW(handle, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), t.other->Handle()) << "previous before the first: the last";
  SendMessageW(handle, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), t.button->Handle());
}

// A dialog run over an owner that someone else had disabled (a message box, another dialog)
// leaves it disabled: only that one may enable it again.
TEST(ModalDialogTest, AnOwnerDisabledBeforeTheRunStaysDisabled) {
  Tree t;
  auto owner = MakeWindow(t, false);
  ASSERT_TRUE(owner);
  EnableWindow(owner->Handle(), FALSE);
  toolkit::Dialog* dialog = nullptr;
  auto made = toolkit::NewDialog({.size = {200, 100}, .assignTo = &dialog}, owner.get());
  ASSERT_TRUE(made) << made.error().Text();
  Hook hook(dialog->Handle(), [&dialog] { dialog->Close(1); });
  PostMessageW(dialog->Handle(), WM_APP, 0, 0);
  EXPECT_EQ(dialog->Run(), 1);
  EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
  EnableWindow(owner->Handle(), TRUE);
}

// The key-down handlers of a dialog hear a key pressed while any control in it has the focus,
// keys that the dialog manager would keep (Tab, arrows, Enter) included, each once.
TEST(ModalDialogTest, KeyDownHearsKeysPressedInTheDialogsControls) {
  const WPARAM keys[] = {'Q', VK_TAB, VK_DOWN, VK_RETURN, VK_ESCAPE};
  Tree t;
  auto owner = MakeWindow(t, false);
  ASSERT_TRUE(owner);
  for (const WPARAM key : keys) {
    SCOPED_TRACE(testing::Message() << "key " << key);
    toolkit::Dialog* dialog = nullptr;
    toolkit::TextEdit* edit = nullptr;
    std::vector<int> heard;
    auto made = toolkit::NewDialog({.size = {200, 100},
                                    .onKeyDown =
                                        [&](int k) {
                                          heard.push_back(k);
                                          dialog->Close(5);
                                        },
                                    .children = {toolkit::TextEditDesc{.assignTo = &edit}},
                                    .assignTo = &dialog},
                                   owner.get());
    ASSERT_TRUE(made) << made.error().Text();
    bool editFocused = false;
    Hook hook(dialog->Handle(), [&] {
      editFocused = GetFocus() == edit->Handle();
      PostKey(GetFocus(), key, false);
    });
    PostMessageW(dialog->Handle(), WM_APP, 0, 0);
    EXPECT_EQ(dialog->Run(), 5);
    EXPECT_TRUE(editFocused) << "the edit box had the focus";
    EXPECT_EQ(heard, std::vector<int>{static_cast<int>(key)});
  }
}

// A handler that does not close the dialog leaves the key to the control and the dialog
// manager, and hears it once; Enter on the dialog itself, which the dialog manager turns into
// a command, is heard once too.
TEST(ModalDialogTest, AKeyHeardWithoutClosingGoesOnToTheControl) {
  Tree t;
  auto owner = MakeWindow(t, false);
  ASSERT_TRUE(owner);
  toolkit::Dialog* dialog = nullptr;
  toolkit::TextEdit* edit = nullptr;
  std::vector<int> heard;
  auto made = toolkit::NewDialog({.size = {200, 100},
                                  .onKeyDown = [&heard](int k) { heard.push_back(k); },
                                  .children = {toolkit::TextEditDesc{.assignTo = &edit}},
                                  .assignTo = &dialog},
                                 owner.get());
  ASSERT_TRUE(made) << made.error().Text();
  ASSERT_TRUE(edit->SetText("abc"));
  DWORD caret = 99;
  int round = 0;
  Hook hook(dialog->Handle(), [&] {
    if (++round == 1) {
      SendMessageW(edit->Handle(), EM_SETSEL, 0, 0);
      PostKey(edit->Handle(), VK_END, false);
      PostKey(dialog->Handle(), VK_RETURN, false);
      PostMessageW(dialog->Handle(), WM_APP, 0, 0);
      return;
    }
    SendMessageW(edit->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    dialog->Close(0);
  });
  PostMessageW(dialog->Handle(), WM_APP, 0, 0);
  dialog->Run();
  EXPECT_EQ(caret, 3u) << "the edit box took End";
  EXPECT_EQ(heard, (std::vector<int>{VK_END, VK_RETURN}));
}

// The dialog opens centred on its owner and, where that would put it partly off the screen,
// moved just inside the work area of the owner's monitor.
TEST(ModalDialogTest, OpensInsideTheWorkAreaWhereverItsOwnerIs) {
  Tree t;
  auto owner = MakeWindow(t, false);
  ASSERT_TRUE(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(owner->Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  constexpr int kWidth = 500, kHeight = 300, kOwnerWidth = 382, kOwnerHeight = 403;
  const int middleX = (work.left + work.right - kOwnerWidth) / 2;
  const int middleY = (work.top + work.bottom - kOwnerHeight) / 2;
  struct Row {
    const char* what;
    POINT owner;
  };
  const Row rows[] = {
      {"in the middle", {middleX, middleY}},
      {"at the left edge", {work.left, middleY}},
      {"half off the left edge", {work.left - kOwnerWidth / 2, middleY}},
      {"at the right edge", {work.right - kOwnerWidth, middleY}},
      {"at the top edge", {middleX, work.top}},
      {"half off the bottom edge", {middleX, work.bottom - kOwnerHeight / 2}},
      {"in the bottom right corner", {work.right - kOwnerWidth, work.bottom - kOwnerHeight}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(owner->SetBounds({row.owner.x, row.owner.y, kOwnerWidth, kOwnerHeight}));
    toolkit::Dialog* dialog = nullptr;
    auto made = toolkit::NewDialog({.size = {kWidth, kHeight}, .assignTo = &dialog}, owner.get());
    ASSERT_TRUE(made) << made.error().Text();
    toolkit::Rect bounds;
    Hook hook(dialog->Handle(), [&] {
      bounds = dialog->Bounds();
      dialog->Close(0);
    });
    PostMessageW(dialog->Handle(), WM_APP, 0, 0);
    dialog->Run();
    EXPECT_GE(bounds.x, work.left);
    EXPECT_GE(bounds.y, work.top);
    EXPECT_LE(bounds.x + bounds.width, work.right);
    EXPECT_LE(bounds.y + bounds.height, work.bottom);
    EXPECT_EQ(bounds.width, kWidth);
    EXPECT_EQ(bounds.height, kHeight);
    // Still centred on the owner wherever the work area allows it.
    const int centredX = row.owner.x + (kOwnerWidth - kWidth) / 2;
    const int centredY = row.owner.y + (kOwnerHeight - kHeight) / 2;
    if (centredX >= work.left && centredX + kWidth <= work.right) {
      EXPECT_EQ(bounds.x, centredX);
    }
    if (centredY >= work.top && centredY + kHeight <= work.bottom) {
      EXPECT_EQ(bounds.y, centredY);
    }
  }
}

}  // namespace
