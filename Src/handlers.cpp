// The four handlers behind the main window's working controls.
#include "Src/handlers.h"

#include <windows.h>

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

}  // namespace

void btnCheck_Clicked() {
  const std::string pattern = txtPattern->Text();
  const std::string content = txtContent->Text();
  const checkOptions options{.multiLine = chkMultiLine->Checked(),
                             .singleLine = chkSingleLine->Checked(),
                             .ignoreCase = chkIgnoreCase->Checked()};
  const checkVerdict verdict = checkPattern(pattern, content, options);
  showMessage(verdict.title, verdict.text, verdict.icon);
}

void btnCopy_OnClicked() {
  const std::string normal = getNormalPattern(txtPattern->Text());
  const HWND owner = mainWindow->Handle();
  (void)emptyClipboard(owner);
  if (!putUnicodeText(owner, toolkit::ToUtf16(normal))) return;
  showMessage("复制成功", "标准格式的正则表达式已经复制到剪贴板。", IconInformation);
}

void btnClear_OnClicked() {
  (void)txtContent->SetText("");
}

void txtContent_OnTextChanged() {
  (void)lblLength->SetText(getLengthText(txtContent->Text()));
}

}  // namespace velmora
