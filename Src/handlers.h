// The main window's event handlers: thin layers that read the controls, ask the check logic
// and write a label, the clipboard, a text box or a message box. They run on the window thread
// and reach the controls through the references of main_window.h.
#pragma once

namespace velmora {

// The verify button: shows the verdict of the pattern over the content, with the options of
// the three check boxes, in a message box owned by the main window; returns once it is closed.
void btnCheck_Clicked();

// The copy button: puts the pattern in standard form on the clipboard as Unicode text and
// shows a success box; a failed write is silent. The pattern box is left as it is.
void btnCopy_OnClicked();

// The clear button: empties the content box, nothing else.
void btnClear_OnClicked();

// The content box's text changed: the length label shows its byte count.
void txtContent_OnTextChanged();

}  // namespace velmora
