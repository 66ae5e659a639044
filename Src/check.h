// The logic behind the main window's controls, as plain functions that need
// no window: they take and return texts, flags and verdicts.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The length label's text: "长度为:" and the byte count of `content` with
// every CR removed (a CR LF line break counts 1).
std::string getLengthText(std::string_view content);

}  // namespace velmora
