// Bitmaps made from DIB sections. The toolkit bitmap owns the section's handle and keeps a
// packed copy of its header and pixels, which is what a DIB pattern brush is made from.
#pragma once

#include <windows.h>

#include <cstddef>
#include <span>
#include <vector>

#include "Toolkit/error.h"
#include "Toolkit/handles.h"

namespace toolkit {

class Bitmap {
 public:
  Bitmap(GdiObject<HBITMAP> handle, const BITMAPINFOHEADER& header, std::vector<std::byte> packed)
      : handle_(std::move(handle)), header_(header), packed_(std::move(packed)) {}

  HBITMAP Handle() const { return handle_.Get(); }
  int Width() const { return header_.biWidth; }
  int Height() const { return header_.biHeight < 0 ? -header_.biHeight : header_.biHeight; }
  const BITMAPINFOHEADER& Header() const { return header_; }
  // The header, then the colour masks or colour table if the format has one, then the pixels,
  // bottom-up whatever the order of the section.
  std::span<const std::byte> PackedDib() const { return packed_; }

  // Deletes the handle now rather than when the bitmap goes.
  void Dispose() { handle_.Reset(); }

 private:
  GdiObject<HBITMAP> handle_;
  BITMAPINFOHEADER header_;
  std::vector<std::byte> packed_;
};

// Takes `handle` over in every case: on failure (not a DIB section) it is deleted.
Result<Bitmap> NewBitmapFromDibSection(HBITMAP handle);

}  // namespace toolkit
