// GDI+ start-up and shutdown through the flat API, and status names.
#include "Toolkit/gdiplus_session.h"

// GDI+'s headers need the COM declarations that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>
// After <objidl.h>.
#include <gdiplus.h>

#include <array>
#include <atomic>
#include <utility>

namespace toolkit {
namespace {

std::atomic<int> liveSessions{0};

// In the order of the GDI+ Status enumeration.
constexpr std::array<std::string_view, 22> kStatusNames = {
    "Ok",
    "GenericError",
    "InvalidParameter",
    "OutOfMemory",
    "ObjectBusy",
    "InsufficientBuffer",
    "NotImplemented",
    "Win32Error",
    "WrongState",
    "Aborted",
    "FileNotFound",
    "ValueOverflow",
    "AccessDenied",
    "UnknownImageFormat",
    "FontFamilyNotFound",
    "FontStyleNotFound",
    "NotTrueTypeFont",
    "UnsupportedGdiplusVersion",
    "GdiplusNotInitialized",
    "PropertyNotFound",
    "PropertyNotSupported",
    "ProfileNotFound",
};

}  // namespace

int LiveGdiplusSessions() {
  return liveSessions.load();
}

Result<GdiplusSession> GdiplusSession::Start() {
  Gdiplus::GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  ULONG_PTR token = 0;
  const Gdiplus::Status status = Gdiplus::GdiplusStartup(&token, &input, nullptr);
  if (status != Gdiplus::Ok) return FailGdiplus("GdiplusStartup", status);
  liveSessions.fetch_add(1);
  return GdiplusSession(token);
}

GdiplusSession::GdiplusSession(GdiplusSession&& other) noexcept
    : token_(other.token_), active_(std::exchange(other.active_, false)) {}

GdiplusSession::~GdiplusSession() {
  if (!active_) return;
  Gdiplus::GdiplusShutdown(token_);
  liveSessions.fetch_sub(1);
}

std::string_view GdiplusStatusName(int status) {
  if (status < 0 || status >= static_cast<int>(kStatusNames.size())) return "Unknown";
  return kStatusNames[static_cast<size_t>(status)];
}

std::unexpected<Error> FailGdiplus(std::string_view call, int status) {
  std::string text(call);
  text.append(" failed: ");
  text.append(GdiplusStatusName(status));
  return Fail(std::move(text));
}

}  // namespace toolkit
