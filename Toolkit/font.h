// Fonts: the system message font that every control gets by default (it is the one with CJK
// coverage, so Chinese texts show), and named fonts for labels.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "Toolkit/error.h"
#include "Toolkit/handles.h"

namespace toolkit {

struct FontDesc {
  std::string family{};  // face name, e.g. "Arial"
  int pointSize = 9;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

class Font {
 public:
  Font(GdiObject<HFONT> handle, const LOGFONTW& logFont)
      : handle_(std::move(handle)), logFont_(logFont) {}

  HFONT Handle() const { return handle_.Get(); }
  const LOGFONTW& LogFont() const { return logFont_; }

 private:
  GdiObject<HFONT> handle_;
  LOGFONTW logFont_;
};

// Fonts are shared: a widget keeps the font it shows alive.
Result<std::shared_ptr<const Font>> NewFont(const FontDesc& desc);
Result<std::shared_ptr<const Font>> NewFontFromLogFont(const LOGFONTW& logFont);

// The system message font (SPI_GETNONCLIENTMETRICS, lfMessageFont), made once per process;
// null only when the system cannot give it.
const std::shared_ptr<const Font>& MessageFont();

}  // namespace toolkit
