// The label: a static text control. Without SS_NOTIFY it lets mouse presses through to its
// parent, so a press on a label counts as a press on the container behind it.
#pragma once

#include "Toolkit/container.h"

namespace toolkit {

class Label : public Widget {};

Result<Label*> NewLabel(Container& parent);

}  // namespace toolkit
