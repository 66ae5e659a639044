// Modal dialogs: top-level windows owned by another form. The program may restyle a dialog
// between its creation and its run; the run shows it centred on the owner and inside the work
// area of the owner's monitor, disables the owner until the dialog closes (then gives it back
// the enabled state it had), and destroys the dialog's window at the end. A dialog's key-down
// event hears every key pressed while the dialog or any control in it has the focus.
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
  // is left for the outer loop. An owner that was disabled before the run (by another modal
  // window) stays disabled after it.
  int Run();

 protected:
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CentreOnOwner();
  // Tells the key-down handlers of a key press that the loop took from the queue for the dialog
  // or one of its controls; true when it was one. A handler that closed the dialog keeps the
  // key from going any further.
  bool HearKey(const MSG& message);

  Form* owner_ = nullptr;
  int result_ = 0;
  bool closing_ = false;
  // Set while a key press that the handlers have already heard is handed on, so that the
  // dialog's own handling of it does not tell them again.
  bool keyHeard_ = false;
};

}  // namespace toolkit
