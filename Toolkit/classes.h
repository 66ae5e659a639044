// The toolkit's own window classes and the one-time set-up of the common controls.
#pragma once

#include "Toolkit/error.h"

namespace toolkit::detail {

inline constexpr wchar_t kMainWindowClass[] = L"VelmoraToolkitMainWindow";
// Every dialog of the toolkit has this class, so a class style set on one dialog (a drop
// shadow, say) applies to all of them.
inline constexpr wchar_t kDialogClass[] = L"VelmoraToolkitDialog";
inline constexpr wchar_t kCompositeClass[] = L"VelmoraToolkitComposite";

// Loads the common controls (version 6 under the program's manifest: SysLink, tooltips) and
// registers the classes above, once per process; later calls return the first outcome.
Result<> RegisterToolkitClasses();

}  // namespace toolkit::detail
