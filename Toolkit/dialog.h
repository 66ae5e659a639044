// Modal dialogs: top-level windows owned by another form. The program may restyle a dialog
// between its creation and its run; the run shows it centred on the owner, disables the owner
// until the dialog closes, and destroys the dialog's window at the end.
#pragma once

#include "Toolkit/form.h"

namespace toolkit {

class Dialog : public Form {
 public:
  // Creates the dialog, hidden, owned by `owner` (may be null).
  Result<> Init(Form* owner, Size size);

  Form* Owner() const { return owner_; }

  // Ends the modal run with `result`. Safe from any handler: the window goes only when the run
  // has re-enabled the owner.
  void Close(int result);

  // Shows the dialog modally and returns the result given to Close (IDCANCEL when closed by
  // the system menu, Alt+F4 or Escape). A quit message that arrives meanwhile ends the run and
  // is left for the outer loop.
  int Run();

 protected:
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CentreOnOwner();

  Form* owner_ = nullptr;
  int result_ = 0;
  bool closing_ = false;
};

}  // namespace toolkit
