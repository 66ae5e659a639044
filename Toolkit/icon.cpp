// Icons from the program's resources. Loaded without LR_SHARED, so each icon is the
// toolkit's own and is destroyed with it.
#include "Toolkit/icon.h"

#include "Toolkit/text.h"

namespace toolkit {

Result<Icon> NewIconFromResource(std::string_view name, int size) {
  const int pixels = size > 0 ? size : GetSystemMetrics(SM_CXICON);
  const std::wstring wide = ToUtf16(name);
  HANDLE loaded = LoadImageW(GetModuleHandleW(nullptr), wide.c_str(), IMAGE_ICON, pixels, pixels,
                             LR_DEFAULTCOLOR);
  if (!loaded) {
    std::string text("no icon resource \"");
    text.append(name);
    text.append("\"");
    return Fail(std::move(text));
  }
  return Icon(IconHandle(static_cast<HICON>(loaded)), pixels);
}

}  // namespace toolkit
