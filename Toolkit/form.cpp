// Form creation, client area upkeep, focus memory across activation and dialog navigation.
#include "Toolkit/form.h"

#include "Toolkit/button.h"
#include "Toolkit/classes.h"
#include "Toolkit/icon.h"

namespace toolkit {

Form::~Form() {
  DestroyNative();
}

Result<> Form::InitForm(std::wstring_view className, DWORD style, DWORD exStyle, HWND owner,
                        Size size) {
  if (auto ready = detail::RegisterToolkitClasses(); !ready) return ready;
  // Pop-ups do not take CW_USEDEFAULT for their position; a modal run centres dialogs anyway.
  const int position = (style & WS_POPUP) ? 0 : CW_USEDEFAULT;
  if (auto created = CreateNative(exStyle, className, style, owner,
                                  {position, position, size.width, size.height});
      !created) {
    return created;
  }
  client_ = std::make_unique<Composite>();
  return client_->InitAsClient(*this);
}

LRESULT Form::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (client_ && client_->Handle()) {
        (void)client_->SetBounds({0, 0, LOWORD(lParam), HIWORD(lParam)});
      }
      break;
    case WM_ERASEBKGND:
      if (PaintBackground(reinterpret_cast<HDC>(wParam))) return 1;
      break;
    case WM_ACTIVATE:
      // Like a dialog: the control that had the focus gets it back when the form is
      // activated again, rather than the form itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsChild(window, lastFocus_) &&
                 !HIWORD(wParam)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_NEXTDLGCTL:
      MoveFocus(wParam, lParam);
      return 0;
  }
  return Window::WndProc(window, message, wParam, lParam);
}

// lParam's low word set: wParam is the control to focus; otherwise wParam chooses the next
// (0) or the previous tab stop after the focused control. An edit box reached this way shows
// its text selected, as in a dialog.
void Form::MoveFocus(WPARAM wParam, LPARAM lParam) {
  HWND target = nullptr;
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
  } else {
    HWND focus = GetFocus();
    if (focus && !IsChild(Handle(), focus)) focus = nullptr;
    target = GetNextDlgTabItem(Handle(), focus, wParam != 0);
  }
  if (!target || !IsChild(Handle(), target)) return;
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageW(target, EM_SETSEL, 0, -1);
  }
  SetFocus(target);
}

void Form::SetIcon(const Icon& icon) {
  if (!Handle()) return;
  const auto handle = reinterpret_cast<LPARAM>(icon.Handle());
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, handle);
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, handle);
}

Result<ToolTip*> Form::ControlToolTip() {
  if (!toolTip_) {
    auto made = NewToolTip();
    if (!made) return std::unexpected(made.error());
    toolTip_ = std::move(*made);
  }
  return toolTip_.get();
}

bool Form::TranslateDialogMessage(MSG& message) {
  if (!Handle()) return false;
  return PressFocusedButton(message) || IsDialogMessageW(Handle(), &message);
}

// The dialog manager presses only a dialog's default push button on Enter, and the default
// follows the focus only in a real dialog: in a form, Tab may leave a push button without the
// default style (Windows) or give it the style without the dialog taking its command (Wine).
// So the form presses the focused push button itself, through the same handler as a click.
bool Form::PressFocusedButton(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  if (!IsChild(Handle(), message.hwnd) || !IsWindowEnabled(message.hwnd)) return false;
  Widget* button = dynamic_cast<PushButton*>(Window::FromHandle(message.hwnd));
  if (!button) return false;
  button->OnCommand(BN_CLICKED);
  return true;
}

void Form::FocusFirstControl() {
  if (!Handle()) return;
  // The dialog manager may offer a control without a tab stop when no control has one; a
  // label must not take the keys that the form itself listens for.
  HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE);
  const bool tabStop = first && (GetWindowLongW(first, GWL_STYLE) & WS_TABSTOP);
  SetFocus(tabStop ? first : Handle());
}

}  // namespace toolkit
