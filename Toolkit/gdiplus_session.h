// GDI+ for the span of one operation: an RAII session (GdiplusStartup .. GdiplusShutdown) and
// the names of GDI+ status values for error texts.
#pragma once

#include <windows.h>

#include <string_view>

#include "Toolkit/error.h"

namespace toolkit {

// Sessions currently started by the toolkit and not yet shut down.
int LiveGdiplusSessions();

class GdiplusSession {
 public:
  // GDI+ version 1, no debug callback, background thread and external codecs not suppressed,
  // no start-up output. An error names GdiplusStartup and the status.
  static Result<GdiplusSession> Start();

  GdiplusSession(GdiplusSession&& other) noexcept;
  GdiplusSession& operator=(GdiplusSession&&) = delete;
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  ~GdiplusSession();

 private:
  explicit GdiplusSession(ULONG_PTR token) : token_(token), active_(true) {}
  ULONG_PTR token_ = 0;
  bool active_ = false;
};

// The name of a GDI+ Status value ("Ok", "InvalidParameter", ...), "Unknown" past the list.
std::string_view GdiplusStatusName(int status);

// "<call> failed: <status name>".
std::unexpected<Error> FailGdiplus(std::string_view call, int status);

}  // namespace toolkit
