// Icons loaded by name from the program's own resources, for WM_SETICON.
#pragma once

#include <windows.h>

#include <string_view>

#include "Toolkit/error.h"
#include "Toolkit/handles.h"

namespace toolkit {

class Icon {
 public:
  Icon(IconHandle handle, int size) : handle_(std::move(handle)), size_(size) {}

  HICON Handle() const { return handle_.Get(); }
  // Width and height in pixels.
  int Pixels() const { return size_; }

 private:
  IconHandle handle_;
  int size_;
};

// Loads the icon group `name` of the program's module at `size` pixels (16 for small icons,
// 32 for big ones); 0 means the system's standard icon size.
Result<Icon> NewIconFromResource(std::string_view name, int size = 0);

}  // namespace toolkit
