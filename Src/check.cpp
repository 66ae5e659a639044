// The check logic of the main window, free of any window code.
#include "Src/check.h"

#include <algorithm>

namespace velmora {

std::string getLengthText(std::string_view content) {
  const auto crs = std::count(content.begin(), content.end(), '\r');
  return "长度为:" + std::to_string(content.size() - static_cast<std::size_t>(crs));
}

}  // namespace velmora
