// The main window: a top-level window with caption, system menu, minimise and maximise boxes
// and a sizing frame, and the program's message loop, which runs until the window is closed.
#pragma once

#include "Toolkit/form.h"

namespace toolkit {

class MainWindow : public Form {
 public:
  // Creates the window, hidden; the description builder shows it when its controls are made.
  Result<> Init(Size size);

  // Runs the message loop, with the dialog manager's keyboard navigation, until the window
  // has been destroyed; returns the exit code of the quit message. Returns at once when the
  // window is already gone.
  int Run();

 protected:
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool running_ = false;
};

}  // namespace toolkit
