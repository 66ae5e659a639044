// The toolkit extensions: SysLink, tooltip text with a width limit, and bitmaps from named
// resources.
#include "Toolkit/extensions.h"

// GDI+'s headers need the COM declarations that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>
// After <objidl.h>.
#include <gdiplus.h>

#include <memory>

#include "Toolkit/gdiplus_session.h"
#include "Toolkit/handles.h"
#include "Winapi/user32.h"

namespace toolkit {

Result<> SysLink::SetText(std::string_view text) {
  if (text == Text()) return {};
  if (auto written = WriteWindowText(text); !written) return written;
  return RequestLayout();
}

LRESULT SysLink::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
    case WM_SIZING:
      (void)Invalidate();
      break;
    case WM_SETTEXT:
      textChangedPublisher.Publish();
      break;
    case WM_ERASEBKGND:
      return 0;
  }
  return Widget::WndProc(window, message, wParam, lParam);
}

Result<SysLink*> NewSysLink(Container& parent) {
  auto made = MakeWidget<SysLink>(parent, L"SysLink", 0x50000000, 0x4);
  if (!made) return made;
  SysLink* link = *made;
  link->RegisterProperty("Text", Property([link]() -> PropertyValue { return link->Text(); },
                                          [link](const PropertyValue& value) -> Result<> {
                                            const auto* text = std::get_if<std::string>(&value);
                                            if (!text)
                                              return Fail("the property Text takes a text");
                                            return link->SetText(*text);
                                          },
                                          &link->TextChanged()));
  return link;
}

Result<> ToolTip::SetTextWithWidth(Widget& tool, int width, std::string_view text) {
  std::optional<ToolRecord> record = ToolInfo(tool);
  if (!record) return Fail("unknown tool");
  Send(TTM_SETMAXTIPWIDTH, 0, width);
  SendToolText(*record, text);
  return {};
}

namespace {

struct GdiplusImageDeleter {
  void operator()(Gdiplus::GpBitmap* bitmap) const {
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
  }
};
using GdiplusBitmap = std::unique_ptr<Gdiplus::GpBitmap, GdiplusImageDeleter>;

}  // namespace

Result<Bitmap> NewBitmapFromResource(std::string_view name) {
  // Locals go in reverse order on every way out: the GDI+ bitmap, then the resource's bitmap,
  // then GDI+ itself, last.
  auto session = GdiplusSession::Start();
  if (!session) return std::unexpected(session.error());

  // A missing resource gives a null handle, which GDI+ rejects in the next step. The loaded
  // bitmap is device-dependent and only the conversion's source, so it is deleted either way.
  const auto source = GdiObject<HBITMAP>::Own(winapi::LoadBitmap(GetModuleHandleW(nullptr), name));

  Gdiplus::GpBitmap* created = nullptr;
  const auto fromHandle =
      Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(source.Get(), nullptr, &created);
  if (fromHandle != Gdiplus::Ok) return FailGdiplus("GdipCreateBitmapFromHBITMAP", fromHandle);
  const GdiplusBitmap image(created);

  HBITMAP section = nullptr;
  const auto toHandle = Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(image.get(), &section, 0);
  if (toHandle != Gdiplus::Ok) return FailGdiplus("GdipCreateHBITMAPFromBitmap", toHandle);
  return NewBitmapFromDibSection(section);
}

}  // namespace toolkit
