// Trace lines through the C runtime's standard output, flushed line by line.
#include "Control/trace.h"

#include <cstdio>
#include <string>

namespace velmora {

void Trace(std::string_view line) {
  // One write for text and line break, so that a line is never split by a flush.
  std::string text(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace velmora
