// Main window creation and the message loop.
#include "Toolkit/main_window.h"

#include "Toolkit/classes.h"

namespace toolkit {

Result<> MainWindow::Init(Size size) {
  return InitForm(detail::kMainWindowClass, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                  WS_EX_CONTROLPARENT, nullptr, size);
}

int MainWindow::Run() {
  if (!Handle()) return 0;
  running_ = true;
  int exitCode = 0;
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      exitCode = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) {
      exitCode = -1;
      break;
    }
    if (!TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  running_ = false;
  return exitCode;
}

LRESULT MainWindow::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only a running loop is ended: a quit message left in the queue would end the next one.
  if (message == WM_DESTROY && running_) PostQuitMessage(0);
  return Form::WndProc(window, message, wParam, lParam);
}

}  // namespace toolkit
