// A toolkit bitmap from a DIB section. The packed copy is laid out as CreateDIBPatternBrushPt
// reads it (header, colour masks or colour table, pixels) and always bottom-up: GetObject does
// not reliably report whether a section is stored top-down, so the pixels are read back with
// GetDIBits in an orientation of our choosing.
#include "Toolkit/bitmap.h"

#include <cstdlib>
#include <cstring>

namespace toolkit {
namespace {

// Colour masks or a colour table: what sits between the header and the pixels.
size_t ColourBytes(const BITMAPINFOHEADER& header) {
  if (header.biCompression == BI_BITFIELDS) return 3 * sizeof(DWORD);
  if (header.biBitCount > 8) return 0;
  const DWORD entries = header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
  return entries * sizeof(RGBQUAD);
}

}  // namespace

Result<Bitmap> NewBitmapFromDibSection(HBITMAP handle) {
  auto owned = GdiObject<HBITMAP>::Own(handle);
  DIBSECTION section{};
  if (!handle || GetObjectW(handle, sizeof section, &section) != sizeof section ||
      !section.dsBm.bmBits) {
    return Fail("not a DIB section");
  }
  BITMAPINFOHEADER header = section.dsBmih;
  const int rows = std::abs(section.dsBm.bmHeight);
  const size_t stride = ((static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  header.biHeight = rows;
  header.biCompression = header.biCompression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
  header.biSizeImage = static_cast<DWORD>(stride * rows);

  const size_t colours = ColourBytes(header);
  std::vector<std::byte> packed(sizeof header + colours + header.biSizeImage);
  std::memcpy(packed.data(), &header, sizeof header);
  HDC screen = GetDC(nullptr);
  const int copied =
      GetDIBits(screen, handle, 0, static_cast<UINT>(rows), packed.data() + sizeof header + colours,
                reinterpret_cast<BITMAPINFO*>(packed.data()), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (copied != rows) return FailWithLastError("GetDIBits");
  // GetDIBits may have rewritten the header; keep what was asked for.
  std::memcpy(packed.data(), &header, sizeof header);
  return Bitmap(std::move(owned), header, std::move(packed));
}

}  // namespace toolkit
