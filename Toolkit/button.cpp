// Button creation, click notification and check state.
#include "Toolkit/button.h"

namespace toolkit {

void Button::OnCommand(WORD notification) {
  if (notification == BN_CLICKED) clickedPublisher_.Publish();
}

bool CheckBox::Checked() const {
  return Handle() && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked) {
  // BM_SETCHECK sends no BN_CLICKED, so setting the state from code does not run the Clicked
  // handlers.
  if (Handle()) SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

Result<CheckBox*> NewCheckBox(Container& parent) {
  // BS_AUTOCHECKBOX flips the mark before BN_CLICKED goes out, so a Clicked handler that calls
  // Checked() reads the new state.
  return MakeWidget<CheckBox>(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0);
}

Result<PushButton*> NewPushButton(Container& parent) {
  return MakeWidget<PushButton>(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0);
}

}  // namespace toolkit
