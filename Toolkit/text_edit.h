// The multi-line text edit: the system edit control with wrapped lines, a vertical scroll bar,
// a sunken edge and a tab stop. Enter inserts a line break, Tab moves on as in a dialog, and
// Ctrl+A selects everything. Typing and pasting are not cut at the system's default of 32,767
// characters. Its text-changed event reports typing (EN_CHANGE) and also the
// program's own SetText, which the system does not report for a multi-line edit.
#pragma once

#include <functional>
#include <string_view>

#include "Toolkit/container.h"

namespace toolkit {

class TextEdit : public Widget {
 public:
  Event<>& TextChanged() { return textChangedPublisher_.Event(); }

  // A text equal to the current one changes nothing and publishes nothing; a new text
  // publishes the text-changed event exactly once, after it is in place. The current text is
  // compared where the control keeps it, without reading it out.
  Result<> SetText(std::string_view text) override;

  // Calls `read` with the control's UTF-16 text where the control keeps it (EM_GETHANDLE,
  // locked for the call), so that a text of many megabytes is not copied to be looked at. The
  // view is valid during the call only, and `read` must not change the control. Where the
  // control gives no buffer, `read` gets a copy.
  void ReadText(const std::function<void(std::wstring_view text)>& read) const;

 protected:
  void OnCommand(WORD notification) override;
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  EventPublisher<> textChangedPublisher_;
  bool settingText_ = false;
};

Result<TextEdit*> NewTextEdit(Container& parent);

}  // namespace toolkit
