// Builds windows and their controls from descriptions: every control is created in
// description order, given its text, state, font, tip and handlers, and stored into the
// program's variable.
#pragma once

#include <memory>
#include <vector>

#include "Toolkit/container.h"
#include "Toolkit/description.h"
#include "Toolkit/dialog.h"
#include "Toolkit/main_window.h"

namespace toolkit {

// The main window with its controls, shown at the end unless the description says otherwise.
// On failure no window is left and the variables assigned so far are reset to null.
Result<std::unique_ptr<MainWindow>> NewMainWindow(const MainWindowDesc& desc);

// A dialog owned by `owner` (may be null), created hidden; Dialog::Run shows it.
Result<std::unique_ptr<Dialog>> NewDialog(const DialogDesc& desc, Form* owner);

// Adds controls to an existing container, then updates the layouts involved.
Result<> BuildControls(Container& parent, const std::vector<ControlDesc>& controls);

}  // namespace toolkit
