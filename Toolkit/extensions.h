// Three additions to the toolkit that the About dialog and the main window need: the SysLink
// widget (a link label over the system "SysLink" control), a bitmap from a named bitmap
// resource, and ToolTip::SetTextWithWidth (declared with the tooltip, defined here).
#pragma once

#include <string>
#include <string_view>

#include "Toolkit/bitmap.h"
#include "Toolkit/container.h"
#include "Toolkit/tooltip.h"

namespace toolkit {

// A link label. Its text is markup: the text between "<a>" and "</a>" shows as a link. It
// never erases its background, so whatever the parent paints behind it stays visible.
class SysLink : public Widget {
 public:
  Event<>& TextChanged() { return textChangedPublisher.Event(); }

  // Nothing happens when `text` equals Text() byte for byte: nothing is sent, nothing is
  // published, the parent's layout is left alone. Otherwise the text is written with
  // WM_SETTEXT (the text-changed event is published before the new text is in the window)
  // and the parent is asked to update its layout.
  Result<> SetText(std::string_view text) override;

 protected:
  LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  EventPublisher<> textChangedPublisher;
};

// A link under `parent` (class "SysLink", WS_CHILD | WS_VISIBLE, WS_EX_NOPARENTNOTIFY) with
// the property "Text"; its text is empty until the first SetText. The parent owns it.
Result<SysLink*> NewSysLink(Container& parent);

// A toolkit bitmap (a DIB section) made from the bitmap resource `name` of the program's own
// module, through GDI+. An error names the failing GDI+ call and its status.
Result<Bitmap> NewBitmapFromResource(std::string_view name);

}  // namespace toolkit
