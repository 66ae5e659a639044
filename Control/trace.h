// Trace lines on standard output: one plain line per construction step, without timestamp,
// level or prefix, seen only when standard output is redirected.
#pragma once

#include <string_view>

namespace velmora {

// Writes `line` and a line break to standard output and flushes at once: a redirected output
// is fully buffered, and a process that is ended from outside must not lose what it printed.
void Trace(std::string_view line);

}  // namespace velmora
