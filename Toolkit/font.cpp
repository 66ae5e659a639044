// Font creation from a description or a LOGFONT, and the process-wide message font.
#include "Toolkit/font.h"

#include <algorithm>

#include "Toolkit/text.h"

namespace toolkit {
namespace {

// Point size to the negative character height that CreateFontIndirect expects, at the
// screen's vertical resolution.
LONG HeightForPoints(int points) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // MulDiv rounds to the nearest unit: at 96 dpi, 9 points give -12 and 10 points (13.33) give
  // -13.
  return -MulDiv(points, dpi, 72);
}

}  // namespace

Result<std::shared_ptr<const Font>> NewFontFromLogFont(const LOGFONTW& logFont) {
  // An unknown face name is no error here: GDI picks the closest installed font when the handle is
  // selected into a DC.
  HFONT handle = CreateFontIndirectW(&logFont);
  if (!handle) return FailWithLastError("CreateFontIndirectW");
  return std::make_shared<const Font>(GdiObject<HFONT>::Own(handle), logFont);
}

Result<std::shared_ptr<const Font>> NewFont(const FontDesc& desc) {
  LOGFONTW logFont{};
  logFont.lfHeight = HeightForPoints(desc.pointSize);
  logFont.lfWeight = desc.bold ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = desc.italic;
  logFont.lfUnderline = desc.underline;
  logFont.lfStrikeOut = desc.strikeOut;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfQuality = CLEARTYPE_QUALITY;
  const std::wstring face = ToUtf16(desc.family);
  // At most 31 of the 32 characters are filled, so the zero left by the initializer still ends the
  // name; a longer family name is cut.
  const size_t length = std::min(face.size(), size_t{LF_FACESIZE - 1});
  std::copy_n(face.begin(), length, logFont.lfFaceName);
  return NewFontFromLogFont(logFont);
}

const std::shared_ptr<const Font>& MessageFont() {
  // The static keeps the first outcome, a null after a failure included, so the system is not
  // asked again and later changes to its message font go unnoticed.
  static const std::shared_ptr<const Font> font = []() -> std::shared_ptr<const Font> {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      return nullptr;
    }
    auto made = NewFontFromLogFont(metrics.lfMessageFont);
    return made ? *made : nullptr;
  }();
  return font;
}

}  // namespace toolkit
