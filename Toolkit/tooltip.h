// The tooltip control: a topmost pop-up of the system tooltip class whose tools are widgets,
// each identified by its own window handle. The control keeps one record per tool; the
// toolkit keeps every tip text it hands over alive for as long as the control may read it.
#pragma once

#include <windows.h>
// After <windows.h>, which it builds on.
#include <commctrl.h>

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Toolkit/error.h"
#include "Toolkit/handles.h"

namespace toolkit {

class Widget;

// A tool's TOOLINFOW record with the text buffer it points at. Copies point at their own
// buffer.
class ToolRecord {
 public:
  explicit ToolRecord(size_t textCapacity);
  ToolRecord(const ToolRecord& other);
  ToolRecord& operator=(const ToolRecord& other);

  TOOLINFOW& Info() { return info_; }
  const TOOLINFOW& Info() const { return info_; }
  // The text that the lookup copied into the buffer.
  std::wstring_view Text() const;

 private:
  TOOLINFOW info_{};
  std::vector<wchar_t> text_;
};

class ToolTip {
 public:
  explicit ToolTip(WindowHandle window) : window_(std::move(window)) {}

  HWND Handle() const { return window_.Get(); }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;

  // Adds `tool` with an empty text; the control watches the tool's mouse messages itself
  // (TTF_IDISHWND | TTF_SUBCLASS).
  Result<> AddTool(Widget& tool);

  // The tool's record as the control reports it (TTM_GETTOOLINFOW); none when `tool` was
  // never added. The text buffer holds at least 80 characters and always the whole of a text
  // that this object set.
  std::optional<ToolRecord> ToolInfo(const Widget& tool) const;

  // Sets the tool's tip; "unknown tool" when it was never added.
  Result<> SetText(Widget& tool, std::string_view text);

  // Sets the tool's tip together with the control's maximum tip width in pixels, which makes
  // the control wrap long tips and honour CR LF line breaks. The width is the control's, so it
  // applies to all of its tools. "unknown tool" when `tool` was never added; then nothing is
  // sent. (Defined with the toolkit extensions.)
  Result<> SetTextWithWidth(Widget& tool, int width, std::string_view text);

 private:
  // Points `record` at a zero-terminated UTF-16 copy of `text`, kept until the tool's next
  // text or the end of this object, and sends TTM_SETTOOLINFOW.
  void SendToolText(ToolRecord& record, std::string_view text);

  WindowHandle window_;
  std::map<HWND, std::vector<wchar_t>> texts_;
};

// A tooltip control with the always-tip style, topmost and without owner.
Result<std::unique_ptr<ToolTip>> NewToolTip();

}  // namespace toolkit
