// Multi-line edit: change notification and the keyboard behaviour inside a dialog-like window.
#include "Toolkit/text_edit.h"

#include <algorithm>
#include <string>

#include "Toolkit/text.h"

namespace toolkit {
namespace {

// The control's buffer, locked for as long as this lives.
class LockedBuffer {
 public:
  explicit LockedBuffer(HLOCAL buffer)
      : buffer_(buffer), text_(buffer ? static_cast<const wchar_t*>(LocalLock(buffer)) : nullptr) {}
  ~LockedBuffer() {
    if (text_) LocalUnlock(buffer_);
  }
  LockedBuffer(const LockedBuffer&) = delete;
  LockedBuffer& operator=(const LockedBuffer&) = delete;

  const wchar_t* Text() const { return text_; }
  // UTF-16 units the buffer can hold, its terminating zero and spare room included.
  size_t Capacity() const { return text_ ? LocalSize(buffer_) / sizeof(wchar_t) : 0; }

 private:
  HLOCAL buffer_;
  const wchar_t* text_;
};

}  // namespace

void TextEdit::ReadText(const std::function<void(std::wstring_view text)>& read) const {
  if (!Handle()) {
    read({});
    return;
  }
  const auto length = static_cast<size_t>(SendMessageW(Handle(), WM_GETTEXTLENGTH, 0, 0));
  const LockedBuffer buffer(reinterpret_cast<HLOCAL>(SendMessageW(Handle(), EM_GETHANDLE, 0, 0)));
  if (buffer.Text()) {
    read(std::wstring_view(buffer.Text(), std::min(length, buffer.Capacity())));
    return;
  }
  std::wstring copy(length + 1, L'\0');
  copy.resize(static_cast<size_t>(
      SendMessageW(Handle(), WM_GETTEXT, copy.size(), reinterpret_cast<LPARAM>(copy.data()))));
  read(copy);
}

Result<> TextEdit::SetText(std::string_view text) {
  const std::wstring wide = ToUtf16(text);
  bool same = false;
  ReadText([&](std::wstring_view current) { same = current == wide; });
  if (same) return {};
  // Some edit controls report WM_SETTEXT with EN_CHANGE and a multi-line one does not; one
  // publication after the write covers both.
  settingText_ = true;
  auto written = WriteWindowText(wide);
  settingText_ = false;
  if (!written) return written;
  textChangedPublisher_.Publish();
  return {};
}

void TextEdit::OnCommand(WORD notification) {
  if (notification == EN_CHANGE && !settingText_) textChangedPublisher_.Publish();
}

LRESULT TextEdit::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // A multi-line edit asks for every key, which would keep Tab and Escape from the dialog
      // manager; it keeps only Enter, which inserts a line break instead of pressing a button.
      LRESULT code = Widget::WndProc(window, message, wParam, lParam);
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      const bool enter = key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
                         (key->wParam == VK_RETURN || key->wParam == L'\r');
      if (!enter) code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
      return code;
    }
    case WM_KEYDOWN:
      if (wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
        SendMessageW(window, EM_SETSEL, 0, -1);
      }
      break;
    case WM_CHAR:
      // Ctrl+A also arrives as the control character 1, which the edit would reject with a beep.
      if (wParam == 1) return 0;
      break;
  }
  return Widget::WndProc(window, message, wParam, lParam);
}

Result<TextEdit*> NewTextEdit(Container& parent) {
  auto edit = MakeWidget<TextEdit>(
      parent, L"EDIT",
      WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
      WS_EX_CLIENTEDGE);
  // The edit control takes 32,767 characters from typing and pasting unless told otherwise and
  // drops the rest without a word; zero lifts the limit to the most a multi-line edit can hold.
  if (edit) SendMessageW((*edit)->Handle(), EM_SETLIMITTEXT, 0, 0);
  return edit;
}

}  // namespace toolkit
