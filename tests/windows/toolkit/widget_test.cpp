// The widget base over any native window class: creation under a parent, message routing,
// texts (UTF-8, Chinese, empty) with the refusal error, bounds, visibility, properties,
// backgrounds, layout requests, and widgets that outlive their windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"

namespace {

using toolkit_test::ClassOf;
using toolkit_test::ExStyleOf;
using toolkit_test::Must;
using toolkit_test::StyleOf;
using toolkit_test::TextOf;

// A widget that records the messages its WndProc sees before the default processing.
class Recording : public toolkit::Widget {
 public:
  // Messages are kept in arrival order, repeats included, and nothing clears the list, so Saw
  // answers for the widget's whole life so far.
  std::vector<UINT> seen;

 protected:
  // Storing comes before the base call, so messages sent during the default processing land later
  // in the list. The base call must stay: without it the native control would get no message and
  // could not answer WM_GETTEXTLENGTH, for example.
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    return Widget::WndProc(window, message, wParam, lParam);
  }
};

// True if the message arrived at least once. The routing tests therefore use numbers such as
// WM_APP + 7, which the system does not send by itself.
bool Saw(const Recording& widget, UINT message) {
  return std::find(widget.seen.begin(), widget.seen.end(), message) != widget.seen.end();
}

TEST(WidgetTest, WrapsAnyNativeClassAsAChildOfItsParent) {
  auto host = toolkit_test::HiddenHost();
  auto& client = host->Client();
  auto made = std::make_unique<Recording>();
  // Init makes the native window while the unique_ptr still owns the widget, so a failure here
  // frees it. Adopt then takes the ownership, leaves `made` empty, and the test goes on with the
  // raw pointer it returns.
  ASSERT_TRUE(made->Init(client, L"STATIC", SS_CENTER, WS_EX_STATICEDGE));
  Recording* widget = client.Adopt(std::move(made));
  HWND handle = widget->Handle();
  // Window class names are matched without regard to case; the system reports the spelling the
  // class was registered with.
  EXPECT_EQ(ClassOf(handle), L"Static");
  // The mask drops unrelated bits such as WS_VISIBLE. Only SS_CENTER was passed in, so WS_CHILD
  // must have been added by Init.
  EXPECT_EQ(StyleOf(handle) & (WS_CHILD | SS_TYPEMASK), WS_CHILD | SS_CENTER);
  EXPECT_EQ(ExStyleOf(handle) & WS_EX_STATICEDGE, WS_EX_STATICEDGE);
  EXPECT_EQ(GetParent(handle), client.Handle());
  EXPECT_EQ(widget->Parent(), &client);
  EXPECT_EQ(widget->OwnerForm(), host.get());
  // Comparing the whole vector also proves that the client has no other child.
  EXPECT_EQ(client.Children(), std::vector<toolkit::Widget*>{widget});
  EXPECT_EQ(toolkit::Window::FromHandle(handle), widget);

  // Every message goes through WndProc and on to the native control, which answers it.
  SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  EXPECT_TRUE(Saw(*widget, WM_SETTEXT));
  // The length 3 can only come from the native control, which shows that WM_SETTEXT got past the
  // recorder.
  EXPECT_EQ(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0), 3);
  SendMessageW(handle, WM_APP + 7, 0, 0);
  EXPECT_TRUE(Saw(*widget, WM_APP + 7));
}

// The program replaces window procedures with SetWindowLongPtr and calls the old one with
// CallWindowProc; the toolkit's routing must carry on beneath.
TEST(WidgetTest, RoutingSurvivesAReplacedWindowProcedure) {
  // A window procedure has no parameter for user data, and only a lambda without captures converts
  // to a WNDPROC, so the state it shares with the test has to be static.
  static WNDPROC old = nullptr;
  static int calls = 0;
  auto host = toolkit_test::HiddenHost();
  auto made = std::make_unique<Recording>();
  ASSERT_TRUE(made->Init(host->Client(), L"STATIC", 0, 0));
  Recording* widget = host->Client().Adopt(std::move(made));
  old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      widget->Handle(), GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        ++calls;
        // The old procedure goes through CallWindowProcW because the value from SetWindowLongPtrW
        // may be a special handle instead of a plain function address.
        return CallWindowProcW(old, w, m, wp, lp);
      })));
  // Starting from zero here makes the count cover just the one message sent next.
  calls = 0;
  SendMessageW(widget->Handle(), WM_APP + 9, 0, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Saw(*widget, WM_APP + 9));
  // Destruction runs through the replacement too and still ends in the toolkit.
  host.reset();
}

TEST(WidgetTest, InitFailsWithoutAddingTheWidget) {
  auto host = toolkit_test::HiddenHost();
  auto& client = host->Client();
  toolkit::Widget unknown;
  auto failed = unknown.Init(client, L"NoSuchWindowClass", 0, 0);
  ASSERT_FALSE(failed);
  // rfind with position 0 is a prefix test: it yields 0 only if the text starts with these words.
  // What follows them is left open.
  EXPECT_EQ(failed.error().Text().rfind("CreateWindowExW NoSuchWindowClass failed", 0), 0u)
      << failed.error().Text();
  EXPECT_EQ(unknown.Handle(), nullptr);
  EXPECT_TRUE(client.Children().empty());

  // This destroys the native windows, the client's included, while the C++ objects behind `host`
  // and `client` live on. The reference passed to Init is still valid; only its window is gone.
  DestroyWindow(host->Handle());
  toolkit::Widget orphan;
  auto noParent = orphan.Init(client, L"STATIC", 0, 0);
  ASSERT_FALSE(noParent);
  EXPECT_EQ(noParent.error().Text(), "the parent window has been destroyed");
}

LRESULT CALLBACK RefusingTextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // FALSE tells the sender that the text was not set. The message also never gets to
  // DefWindowProcW, which would have stored it, so the text reads as empty afterwards.
  if (message == WM_SETTEXT) return FALSE;
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WidgetTest, SetTextReportsAWindowThatRefusesTheText) {
  WNDCLASSEXW refusing{};
  refusing.cbSize = sizeof refusing;
  refusing.lpfnWndProc = RefusingTextProc;
  refusing.hInstance = GetModuleHandleW(nullptr);
  refusing.lpszClassName = L"VelmoraTestRefusingText";
  // Static, so the class is registered once per process. Running the test again in the same
  // process would otherwise register an existing name and get 0.
  static const ATOM registered = RegisterClassExW(&refusing);
  ASSERT_NE(registered, 0);
  auto host = toolkit_test::HiddenHost();
  auto* widget = Must(toolkit::MakeWidget<toolkit::Widget>(
      host->Client(), L"VelmoraTestRefusingText", WS_VISIBLE, 0));
  ASSERT_NE(widget, nullptr);
  auto refused = widget->SetText("text");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Text(), "WM_SETTEXT failed");
  EXPECT_EQ(widget->Text(), "");
}

TEST(WidgetTest, TextsRoundTripInEveryKind) {
  auto host = toolkit_test::HiddenHost();
  auto& client = host->Client();
  std::vector<std::pair<const char*, toolkit::Window*>> kinds{
      {"check box", Must(toolkit::NewCheckBox(client))},
      {"push button", Must(toolkit::NewPushButton(client))},
      {"text edit", Must(toolkit::NewTextEdit(client))},
      {"label", Must(toolkit::NewLabel(client))},
      {"group box", Must(toolkit::NewGroupBox(client))},
      {"main window", host.get()},
  };
  // The line break and the ampersand must come back untouched, and the character outside the BMP
  // takes two UTF-16 units. The empty text is last, when the window still holds another, so it
  // proves that a text can be cleared.
  const std::string texts[] = {"abc",      "表达式处理选项：",   "o(∩_∩)o 软件是免费的。",
                               "a&b\r\nc", "𠀋 outside the BMP", ""};
  for (const auto& [what, window] : kinds) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(what) + ": " + text);
      ASSERT_TRUE(window->SetText(text));
      EXPECT_EQ(window->Text(), text);
      // Reading the native window directly catches conversion errors in SetText and Text that
      // would cancel each other out.
      EXPECT_EQ(TextOf(window->Handle()), toolkit::ToUtf16(text));
    }
  }
}

TEST(WidgetTest, BoundsVisibilityAndEnabledState) {
  auto host = toolkit_test::HiddenHost();
  auto* label = Must(toolkit::NewLabel(host->Client()));
  // The numbers are left, top, width and height: this label spans 85 to 109 vertically.
  ASSERT_TRUE(label->SetBounds({12, 85, 150, 24}));
  EXPECT_EQ(label->Bounds(), (toolkit::Rect{12, 85, 150, 24}));
  EXPECT_EQ(toolkit_test::RectIn(label->Handle(), host->Client().Handle()),
            (toolkit::Rect{12, 85, 150, 24}));
  EXPECT_TRUE(label->Visible()) << "the widget's own flag, whatever its hidden form";
  label->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  // The style bit is read because IsWindowVisible would also be false for a visible child of a
  // hidden parent.
  EXPECT_EQ(StyleOf(label->Handle()) & WS_VISIBLE, 0);
  EXPECT_TRUE(label->Enabled());
  label->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  EXPECT_FALSE(IsWindowEnabled(label->Handle()));
}

TEST(WidgetTest, PropertiesAreFoundByNameAndCarryTheirChangeEvent) {
  auto host = toolkit_test::HiddenHost();
  auto* box = Must(toolkit::NewCheckBox(host->Client()));
  box->RegisterProperty(
      "Checked", toolkit::Property([box]() -> toolkit::PropertyValue { return box->Checked(); },
                                   [box](const toolkit::PropertyValue& value) -> toolkit::Result<> {
                                     // get_if gives null when the variant holds another type, so a
                                     // string ends in an error result and the box keeps its state.
                                     const bool* checked = std::get_if<bool>(&value);
                                     if (!checked) return toolkit::Fail("Checked takes a bool");
                                     box->SetChecked(*checked);
                                     return {};
                                   },
                                   &box->Clicked()));
  const toolkit::Property* checked = box->PropertyByName("Checked");
  ASSERT_NE(checked, nullptr);
  ASSERT_TRUE(checked->Set(true));
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(checked->Get(), toolkit::PropertyValue(true));
  EXPECT_FALSE(checked->Set(std::string("yes")));
  // Compares addresses: the property must hand out the box's own event, not a copy.
  EXPECT_EQ(checked->Changed(), &box->Clicked());
  EXPECT_EQ(box->PropertyByName("Unknown"), nullptr);
}

// The colour of the pixel at (1, 1) after the window erased a memory DC.
COLORREF ErasedColour(HWND window) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const COLORREF colour = GetPixel(dc, 1, 1);
  // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
  // first.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return colour;
}

TEST(WidgetTest, BackgroundBrushPaintsTheContainerAndShowsBehindItsControls) {
  auto host = toolkit_test::HiddenHost();
  auto& client = host->Client();
  auto* label = Must(toolkit::NewLabel(client));
  auto* other = Must(toolkit::NewLabel(client));
  ASSERT_TRUE(label && other);
  EXPECT_EQ(ErasedColour(client.Handle()), GetSysColor(COLOR_BTNFACE));

  auto blue = Must(toolkit::NewSolidColorBrush(RGB(0, 0, 255)));
  auto red = Must(toolkit::NewSolidColorBrush(RGB(255, 0, 0)));
  client.SetBackground(&blue);
  EXPECT_EQ(ErasedColour(client.Handle()), RGB(0, 0, 255));

  other->SetBackground(&red);
  HDC dc = GetDC(label->Handle());
  const auto colour = [&](HWND child) {
    // Does what a static control does before painting: it passes its DC and its own handle to the
    // parent, which returns the brush to use.
    return reinterpret_cast<HBRUSH>(SendMessageW(client.Handle(), WM_CTLCOLORSTATIC,
                                                 reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(child)));
  };
  EXPECT_EQ(colour(label->Handle()), blue.Handle()) << "the container's brush shows through";
  // The handler must also set this mode on the DC, or the label's text would be drawn on opaque
  // boxes over the brush.
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(colour(other->Handle()), red.Handle()) << "a child's own brush wins";
  client.SetBackground(nullptr);
  EXPECT_NE(colour(label->Handle()), blue.Handle());
  ReleaseDC(label->Handle(), dc);
}

// The system's group box paints only its frame and title, and its parent clips it out: the
// group box itself must fill what lies inside the frame.
TEST(WidgetTest, GroupBoxesFillTheirInsideWithTheDialogColourOrTheirBrush) {
  auto host = toolkit_test::HiddenHost();
  auto* group = Must(toolkit::NewGroupBox(host->Client()));
  ASSERT_TRUE(group);
  // This size makes sure that (1, 1), the pixel ErasedColour reads, lies within the group box.
  ASSERT_TRUE(group->SetBounds({10, 10, 100, 80}));
  EXPECT_EQ(ErasedColour(group->Handle()), GetSysColor(COLOR_BTNFACE));
  auto green = Must(toolkit::NewSolidColorBrush(RGB(0, 255, 0)));
  group->SetBackground(&green);
  EXPECT_EQ(ErasedColour(group->Handle()), RGB(0, 255, 0));
  // The brush is declared after the host and so is destroyed first; the group box lets go of it
  // before that.
  group->SetBackground(nullptr);
}

TEST(WidgetTest, RequestLayoutPutsTheWidgetBackInItsCell) {
  auto host = toolkit_test::HiddenHost();
  toolkit::GroupBox* group = nullptr;
  toolkit::Label* label = nullptr;
  ASSERT_TRUE(toolkit::BuildControls(
      host->Client(), {toolkit::GroupBoxDesc{.layout = toolkit::GridLayout{},
                                             .children = {toolkit::LabelDesc{.assignTo = &label}},
                                             .assignTo = &group}}));
  ASSERT_TRUE(group->SetBounds({0, 0, 120, 60}));
  const toolkit::Rect cell = label->Bounds();
  // In the 120 by 60 group box this leaves 11 to the right (120 - 9 - 100) and 18 below (60 - 9 -
  // 33).
  EXPECT_EQ(cell, (toolkit::Rect{9, 9, 100, 33}));
  // Moves the label out of its cell by hand, so the last check passes only if RequestLayout moves
  // it back.
  ASSERT_TRUE(label->SetBounds({50, 40, 5, 5}));
  ASSERT_TRUE(label->RequestLayout());
  EXPECT_EQ(label->Bounds(), cell);
}

TEST(WidgetTest, WidgetsOutliveTheirWindows) {
  auto host = toolkit_test::HiddenHost();
  auto* edit = Must(toolkit::NewTextEdit(host->Client()));
  ASSERT_TRUE(edit->SetText("kept"));
  DestroyWindow(host->Handle());
  EXPECT_EQ(host->Handle(), nullptr);
  EXPECT_EQ(edit->Handle(), nullptr);
  // The text lived in the native window, so "kept" is gone with it. Text has no way to report an
  // error and gives an empty string, while the setters below return failures.
  EXPECT_EQ(edit->Text(), "");
  auto written = edit->SetText("new");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().Text(), "the window has been destroyed");
  EXPECT_FALSE(edit->Invalidate());
  EXPECT_FALSE(edit->SetBounds({0, 0, 1, 1}));
}

TEST(WidgetTest, ToolTipTextGoesToTheFormsTooltip) {
  auto host = toolkit_test::HiddenHost();
  auto* box = Must(toolkit::NewCheckBox(host->Client()));
  ASSERT_TRUE(box->SetToolTipText("匹配时不区分大小写。"));
  // The second call must replace the first text in the same tool; adding another tool would make
  // the count below 2.
  ASSERT_TRUE(box->SetToolTipText("第二个"));
  auto toolTip = host->ControlToolTip();
  ASSERT_TRUE(toolTip);
  auto record = (*toolTip)->ToolInfo(*box);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Text(), L"第二个");
  EXPECT_EQ((*toolTip)->Send(TTM_GETTOOLCOUNT, 0, 0), 1) << "the tool is added once";
}

}  // namespace
