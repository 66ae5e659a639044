// Brushes for window backgrounds: solid, hollow (the shared stock object, never deleted) and
// DIB pattern brushes made from a toolkit bitmap.
#pragma once

#include <windows.h>

#include "Toolkit/error.h"
#include "Toolkit/handles.h"

namespace toolkit {

class Bitmap;

class Brush {
 public:
  explicit Brush(GdiObject<HBRUSH> handle) : handle_(std::move(handle)) {}

  HBRUSH Handle() const { return handle_.Get(); }
  // A stock brush is shared with the whole system; the toolkit never deletes it.
  bool IsStock() const { return handle_ && !handle_.Owned(); }

  // Deletes the brush now rather than when the object goes.
  void Dispose() { handle_.Reset(); }

 private:
  GdiObject<HBRUSH> handle_;
};

Result<Brush> NewSolidColorBrush(COLORREF colour);
Brush NewHollowBrush();
// The brush keeps its own copy of the pixels: the bitmap may be disposed afterwards.
Result<Brush> NewPatternBrush(const Bitmap& bitmap);

}  // namespace toolkit
