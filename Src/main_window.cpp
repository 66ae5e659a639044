// Start-up of the main window, step by step, and the program's life around the message loop.
#include "Src/main_window.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Control/endpoints.h"
#include "Control/trace.h"
#include "Src/failure.h"
#include "Src/handlers.h"
#include "Src/placement.h"
#include "Src/system_menu.h"

namespace velmora {

// Builds the main window from one declarative tree, adjusts it step by step and runs its message
// loop, tracing failures. The tree carries the addresses of these pointers in its assignTo fields,
// so creating the window connects them to the controls; they own nothing, and separate owners
// below hold the objects. main calls startUp, which clears earlier state, creates the window, then
// places, decorates and hooks it. Those later steps look controls up through a null check, so a
// missing one ends start-up with an exception that main traces.
toolkit::MainWindow* mainWindow = nullptr;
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
toolkit::ToolTip* toolTip = nullptr;

namespace {

// What the references point at. The icon outlives the window, which shows it without a copy;
// the tooltip control outlives the tools it watches.
std::optional<toolkit::Icon> windowIcon;
// Statics of one file are destroyed in reverse order of declaration, so at exit the window goes
// before the tooltip control and the icon. Reordering these declarations would break that.
std::unique_ptr<toolkit::ToolTip> ownedToolTip;
std::unique_ptr<toolkit::MainWindow> ownedMainWindow;

// The whole control tree in creation order, which is also the tab order.
toolkit::MainWindowDesc description() {
  using namespace toolkit;
  // The size is provisional, since setCenter later gives the window its real one. Button handlers
  // are wrapped in guarded here, while the content box's change event is attached at the end of
  // startUp.
  return {
      .title = "Velmora",
      .size = {10, 10},
      .children =
          {
              GroupBoxDesc{.title = "表达式处理选项：",
                           .layout = GridLayout{},
                           .children =
                               {
                                   CheckBoxDesc{.text = "多行模式", .assignTo = &chkMultiLine},
                                   CheckBoxDesc{.text = "单行模式", .assignTo = &chkSingleLine},
                                   CheckBoxDesc{.text = "忽略大小写",
                                                .checked = true,
                                                .toolTipText = IgnoreCaseTip,
                                                .assignTo = &chkIgnoreCase},
                               },
                           .assignTo = &grpOptions},
              GroupBoxDesc{.title = "请输入正则表达式：",
                           .children =
                               {
                                   TextEditDesc{.assignTo = &txtPattern},
                                   PushButtonDesc{.text = "复制标准格式的正则表达式",
                                                  .onClicked = guarded(btnCopy_OnClicked),
                                                  .assignTo = &btnCopy},
                               },
                           .assignTo = &grpPattern},
              GroupBoxDesc{.title = "请输入要进行检验的内容：",
                           .children =
                               {
                                   TextEditDesc{.assignTo = &txtContent},
                                   PushButtonDesc{.text = "验证",
                                                  .onClicked = guarded(btnCheck_Clicked),
                                                  .assignTo = &btnCheck},
                                   PushButtonDesc{.text = "清除",
                                                  .onClicked = guarded(btnClear_OnClicked),
                                                  .assignTo = &btnClear},
                                   LabelDesc{.text = "长度为:0", .assignTo = &lblLength},
                               },
                           .assignTo = &grpContent},
          },
      .assignTo = &mainWindow,
  };
}

// A control that start-up needs; a window that could not be made has none, and start-up
// cannot go on without it.
template <class W>
W& existing(W* widget, const char* name) {
  // The name ends up in the traced line, for example "Main Window panic: grpOptions does not
  // exist".
  if (!widget) throw std::runtime_error(std::string(name) + " does not exist");
  return *widget;
}
// Stringizes the variable's own name, so the error text cannot drift from the pointer being
// checked.
#define VELMORA_CONTROL(name) existing(name, #name)

void setLocation() {
  // Rectangles are x, y, width, height. The right edges line up at 340 inside a group: 10 + 330
  // for the text boxes, 170 + 170 for the copy button, 265 + 75 for the clear button. The whole
  // table is built before the first move, so a missing control throws while the layout is still
  // untouched.
  const std::pair<toolkit::Widget*, toolkit::Rect> bounds[] = {
      {&VELMORA_CONTROL(grpOptions), {13, 12, 352, 84}},
      {&VELMORA_CONTROL(chkMultiLine), {12, 5, 100, 24}},
      {&VELMORA_CONTROL(chkSingleLine), {175, 5, 100, 24}},
      {&VELMORA_CONTROL(chkIgnoreCase), {12, 35, 100, 24}},
      {&VELMORA_CONTROL(grpPattern), {13, 110, 352, 115}},
      {&VELMORA_CONTROL(txtPattern), {10, 20, 330, 60}},
      {&VELMORA_CONTROL(btnCopy), {170, 85, 170, 24}},
      {&VELMORA_CONTROL(grpContent), {13, 240, 352, 115}},
      {&VELMORA_CONTROL(txtContent), {10, 20, 330, 60}},
      {&VELMORA_CONTROL(lblLength), {12, 85, 150, 24}},
      {&VELMORA_CONTROL(btnCheck), {170, 85, 75, 24}},
      {&VELMORA_CONTROL(btnClear), {265, 85, 75, 24}},
  };
  for (const auto& [widget, rect] : bounds) (void)widget->SetBounds(rect);
}

void setToolTips() {
  if (!toolTip) return;  // the control could not be made: the tips are passed over
  // The ignore-case box is absent because its tip is already given in the window description.
  const std::pair<toolkit::Widget*, const char*> tips[] = {
      {&VELMORA_CONTROL(chkMultiLine), MultiLineTip},
      {&VELMORA_CONTROL(chkSingleLine), SingleLineTip},
      {&VELMORA_CONTROL(btnCopy), CopyTip},
  };
  for (const auto& [widget, text] : tips) {
    (void)toolTip->AddTool(*widget);
    (void)toolTip->SetTextWithWidth(*widget, TipWidth, text);
  }
}

void setIcon() {
  auto icon = toolkit::NewIconFromResource("Icon1");
  if (!icon) return;
  Trace("Set Icon");
  // Moved into static storage before the window sees it, because the local result dies at the end
  // of this function.
  windowIcon.emplace(std::move(*icon));
  VELMORA_CONTROL(mainWindow).SetIcon(*windowIcon);
}

void setCenter() {
  toolkit::MainWindow& window = VELMORA_CONTROL(mainWindow);
  // The current corner is the fallback when the monitor query fails; the size is applied either
  // way.
  const toolkit::Rect current = window.Bounds();
  ScreenPoint corner{current.x, current.y};
  MONITORINFO monitor{};
  // GetMonitorInfoW requires the structure size to be filled in before the call.
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(window.Handle(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    corner = centredPosition(
        {monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom});
  }
  (void)window.SetBounds({corner.x, corner.y, MainWindowWidth, MainWindowHeight});
}

// No maximise box and no sizing frame; the window keeps its place and outer size.
void setStyle() {
  const HWND window = VELMORA_CONTROL(mainWindow).Handle();
  // Start from the existing style so that clearing two bits leaves the others as they were.
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  SetWindowLongW(window, GWL_STYLE,
                 static_cast<LONG>(style & ~DWORD{WS_MAXIMIZEBOX | WS_THICKFRAME}));
  // Windows caches frame data, so a style change needs SWP_FRAMECHANGED to take effect. The zero
  // position and size are ignored because of the NOMOVE and NOSIZE flags.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
}

// Drops what an earlier start-up made: first the window with its controls, then the icon and
// the tooltip control that it used.
void forgetWindow() {
  ownedMainWindow.reset();
  windowIcon.reset();
  ownedToolTip.reset();
  // The controls died with the window, so these pointers would dangle. Null makes a later lookup
  // throw instead of touching a destroyed control.
  for (toolkit::GroupBox** group : {&grpOptions, &grpPattern, &grpContent}) *group = nullptr;
  for (toolkit::CheckBox** box : {&chkMultiLine, &chkSingleLine, &chkIgnoreCase}) *box = nullptr;
  for (toolkit::PushButton** button : {&btnCopy, &btnCheck, &btnClear}) *button = nullptr;
  txtPattern = txtContent = nullptr;
  lblLength = nullptr;
  mainWindow = nullptr;
  toolTip = nullptr;
}

}  // namespace

void startUp() {
  forgetWindow();
  const toolkit::MainWindowDesc tree = description();
  // A failure here is tolerated: toolTip stays null and setToolTips returns early.
  if (auto made = toolkit::NewToolTip()) {
    ownedToolTip = std::move(*made);
    toolTip = ownedToolTip.get();
  }
  Trace("Create MainWindow");
  auto window = toolkit::NewMainWindow(tree);
  if (window) {
    ownedMainWindow = std::move(*window);
    Trace("<nil>");
  } else {
    // Creation failure is traced, not thrown; start-up then stops at the first lookup that finds a
    // null pointer.
    Trace(window.error().Text());
  }

  Trace("Set Location");
  setLocation();
  Trace("Set ToolTip");
  setToolTips();
  setIcon();
  Trace("Set Center");
  setCenter();
  Trace("Set Style");
  setStyle();
  Trace("Change System Menus");
  changeSystemMenus(VELMORA_CONTROL(mainWindow).Handle());
  Trace("Set NewWindowProc");
  setNewWindowProc(VELMORA_CONTROL(mainWindow).Handle());
  Trace("Set Events");
  // Attached last, so changes during set-up do not reach the handler. The label's initial count of
  // 0 already fits the box, which is described without text.
  VELMORA_CONTROL(txtContent).TextChanged().Attach(guarded(txtContent_OnTextChanged));
}

void main() {
  std::string banner = "Quorvane From [";
  banner.append(endpoints::kSiteHost).append("] :) ");
  Trace(banner);
  toolkit::App().SetProductName("Velmora");
  try {
    startUp();
    // mainWindow cannot be null at this point, since startUp would have thrown while looking it
    // up.
    Trace("Run MainWindow");
    (void)mainWindow->Run();
    // Inside the try block on purpose: a failure kept by a handler during the loop reaches the
    // same catch as a construction failure.
    rethrowHandlerFailure();
  } catch (...) {
    // The exception ends here, so the caller returns normally even after a failure.
    Trace(panicLine(std::current_exception()));
  }
}

}  // namespace velmora
