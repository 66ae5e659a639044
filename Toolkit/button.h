// Buttons: check boxes and push buttons, both reporting clicks (BN_CLICKED).
#pragma once

#include "Toolkit/container.h"

namespace toolkit {

class Button : public Widget {
 public:
  Event<>& Clicked() { return clickedPublisher_.Event(); }

 protected:
  void OnCommand(WORD notification) override;

 private:
  EventPublisher<> clickedPublisher_;
};

class CheckBox : public Button {
 public:
  bool Checked() const;
  void SetChecked(bool checked);
};

class PushButton : public Button {};

// An automatic check box and a push button, both tab stops.
Result<CheckBox*> NewCheckBox(Container& parent);
Result<PushButton*> NewPushButton(Container& parent);

}  // namespace toolkit
