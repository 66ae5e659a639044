// Error results that carry the thread's last-error code of a failed system call.
#include "Toolkit/error.h"

#include <windows.h>

namespace toolkit {

std::unexpected<Error> FailWithLastError(std::string_view call) {
  const DWORD code = GetLastError();
  std::string text(call);
  text.append(" failed (error ");
  text.append(std::to_string(code));
  text.append(")");
  return Fail(std::move(text));
}

}  // namespace toolkit
