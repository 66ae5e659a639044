// Forms: top-level windows (the main window and dialogs). A form has a client area, a
// composite that covers it and holds the controls, keyboard navigation as in a dialog (Tab,
// the arrows, Enter on a focused push button), an icon and its own tooltip control for the
// widgets' tip texts.
#pragma once

#include <memory>

#include "Toolkit/container.h"
#include "Toolkit/tooltip.h"

namespace toolkit {

class Icon;

class Form : public Window {
 public:
  ~Form() override;

  // The client area; valid for as long as the form object lives.
  Composite& Client() { return *client_; }

  // Makes `icon` the small and the big icon of the window (WM_SETICON). The window does not
  // copy it: the icon must outlive the window.
  void SetIcon(const Icon& icon);

  // The tooltip control behind the widgets' SetToolTipText, made on first use.
  Result<ToolTip*> ControlToolTip();

  // Tab, Shift+Tab, the arrows, Enter and Escape handling of the dialog manager
  // (IsDialogMessage) for a message taken from the queue, and Enter on a focused push button,
  // which presses it; true when it has been handled.
  bool TranslateDialogMessage(MSG& message);

  // Puts the focus on the first control with a tab stop, or on the form when there is none.
  void FocusFirstControl();

 protected:
  Form() = default;
  Result<> InitForm(std::wstring_view className, DWORD style, DWORD exStyle, HWND owner, Size size);
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // WM_NEXTDLGCTL, as the dialog manager sends it for the arrow keys (and may for Tab).
  void MoveFocus(WPARAM wParam, LPARAM lParam);
  // Enter on a focused, enabled push button of the form: the button's click handlers run, once.
  bool PressFocusedButton(const MSG& message);

  std::unique_ptr<Composite> client_;
  std::unique_ptr<ToolTip> toolTip_;
  HWND lastFocus_ = nullptr;
};

}  // namespace toolkit
