// Tooltip creation, tools and tip texts.
#include "Toolkit/tooltip.h"

#include <algorithm>

#include "Toolkit/classes.h"
#include "Toolkit/text.h"
#include "Toolkit/widget.h"

namespace toolkit {
namespace {

// The text buffer a lookup starts with. The control copies a tool's whole text into it, so a
// text that this object set and that is longer makes the buffer grow to fit.
constexpr size_t kToolTextCapacity = 80;

TOOLINFOW ToolIdentity(HWND tool) {
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = tool;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  return info;
}

}  // namespace

ToolRecord::ToolRecord(size_t textCapacity) : text_(std::max(textCapacity, size_t{1}), L'\0') {
  info_.lpszText = text_.data();
}

ToolRecord::ToolRecord(const ToolRecord& other) : info_(other.info_), text_(other.text_) {
  info_.lpszText = text_.data();
}

ToolRecord& ToolRecord::operator=(const ToolRecord& other) {
  info_ = other.info_;
  text_ = other.text_;
  info_.lpszText = text_.data();
  return *this;
}

std::wstring_view ToolRecord::Text() const {
  const auto end = std::find(text_.begin(), text_.end(), L'\0');
  return {text_.data(), static_cast<size_t>(end - text_.begin())};
}

LRESULT ToolTip::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageW(window_.Get(), message, wParam, lParam);
}

Result<> ToolTip::AddTool(Widget& tool) {
  if (!tool.Handle()) return Fail("the tool's window has been destroyed");
  TOOLINFOW info = ToolIdentity(tool.Handle());
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  wchar_t empty[] = L"";
  info.lpszText = empty;
  if (!Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) return Fail("TTM_ADDTOOLW failed");
  return {};
}

std::optional<ToolRecord> ToolTip::ToolInfo(const Widget& tool) const {
  if (!tool.Handle()) return std::nullopt;
  size_t capacity = kToolTextCapacity;
  if (const auto known = texts_.find(tool.Handle()); known != texts_.end()) {
    capacity = std::max(capacity, known->second.size());
  }
  ToolRecord record(capacity);
  TOOLINFOW identity = ToolIdentity(tool.Handle());
  identity.lpszText = record.Info().lpszText;
  record.Info() = identity;
  if (!Send(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&record.Info()))) return std::nullopt;
  return record;
}

void ToolTip::SendToolText(ToolRecord& record, std::string_view text) {
  const std::wstring wide = ToUtf16(text);
  std::vector<wchar_t> copy(wide.begin(), wide.end());
  copy.push_back(L'\0');
  record.Info().lpszText = copy.data();
  Send(TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&record.Info()));
  // Moving a vector keeps its buffer, so the pointer just sent stays valid in the map; the
  // tool's previous text is released only now that the control has the new one.
  texts_.insert_or_assign(record.Info().hwnd, std::move(copy));
}

Result<> ToolTip::SetText(Widget& tool, std::string_view text) {
  std::optional<ToolRecord> record = ToolInfo(tool);
  if (!record) return Fail("unknown tool");
  SendToolText(*record, text);
  return {};
}

Result<std::unique_ptr<ToolTip>> NewToolTip() {
  if (auto ready = detail::RegisterToolkitClasses(); !ready) return std::unexpected(ready.error());
  HWND handle = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!handle) return FailWithLastError("CreateWindowExW tooltips_class32");
  return std::make_unique<ToolTip>(WindowHandle(handle));
}

}  // namespace toolkit
