// The four handlers behind the main window's working controls.
#include "Src/handlers.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "Src/check.h"
#include "Src/clipboard.h"
#include "Src/main_window.h"

namespace velmora {
namespace {

// A system message box owned by the main window, with the OK button and `icon` (an MB_ICON*
// value); returns once the user has closed it.
void showMessage(std::string_view title, std::string_view text, unsigned icon) {
  MessageBoxW(mainWindow->Handle(), toolkit::ToUtf16(text).c_str(), toolkit::ToUtf16(title).c_str(),
              icon);
}

// The box's text in UTF-8, converted in one pass straight from where the control keeps it.
std::string textOf(const toolkit::TextEdit& box) {
  std::string text;
  box.ReadText([&text](std::wstring_view wide) { text = utf8FromUtf16(wide); });
  return text;
}

// The verdict for the boxes' texts and the options. The content, which may be many megabytes
// long, goes from the control's buffer to its searched form in one pass, the only copy made of
// it; that copy is gone before the verdict box opens.
checkVerdict currentVerdict() {
  const std::string pattern = getNormalPattern(textOf(*txtPattern));
  std::string content;
  txtContent->ReadText([&content](std::wstring_view wide) { content = getNormalContent(wide); });
  const checkOptions options{.multiLine = chkMultiLine->Checked(),
                             .singleLine = chkSingleLine->Checked(),
                             .ignoreCase = chkIgnoreCase->Checked()};
  return checkNormalForms(pattern, content, options);
}

}  // namespace

void btnCheck_Clicked() {
  const checkVerdict verdict = currentVerdict();
  showMessage(verdict.title, verdict.text, verdict.icon);
}

void btnCopy_OnClicked() {
  const std::string normal = getNormalPattern(textOf(*txtPattern));
  const HWND owner = mainWindow->Handle();
  (void)emptyClipboard(owner);
  if (!putUnicodeText(owner, toolkit::ToUtf16(normal))) return;
  showMessage("复制成功", "标准格式的正则表达式已经复制到剪贴板。", IconInformation);
}

void btnClear_OnClicked() {
  (void)txtContent->SetText("");
}

// Runs on every keystroke: the count is taken where the control keeps its text, without
// copying or converting a text that may be many megabytes long.
void txtContent_OnTextChanged() {
  std::size_t length = 0;
  txtContent->ReadText([&length](std::wstring_view text) { length = utf8LengthWithoutCr(text); });
  (void)lblLength->SetText(getLengthText(length));
}

}  // namespace velmora
