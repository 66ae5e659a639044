// Brush factories.
#include "Toolkit/brush.h"

#include "Toolkit/bitmap.h"

namespace toolkit {

// Wraps GDI brush handles for window backgrounds: a brush created here is owned by its Brush and
// deleted with it, while the stock hollow brush is only borrowed, and a failed creation comes back
// as an error.
Result<Brush> NewSolidColorBrush(COLORREF colour) {
  HBRUSH handle = CreateSolidBrush(colour);
  if (!handle) return FailWithLastError("CreateSolidBrush");
  return Brush(GdiObject<HBRUSH>::Own(handle));
}

Brush NewHollowBrush() {
  return Brush(GdiObject<HBRUSH>::Borrow(static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH))));
}

Result<Brush> NewPatternBrush(const Bitmap& bitmap) {
  if (bitmap.PackedDib().empty()) return Fail("the bitmap has no pixels");
  HBRUSH handle = CreateDIBPatternBrushPt(bitmap.PackedDib().data(), DIB_RGB_COLORS);
  if (!handle) return FailWithLastError("CreateDIBPatternBrushPt");
  return Brush(GdiObject<HBRUSH>::Own(handle));
}

}  // namespace toolkit
