// The failure catcher's pieces: the failure line, and failures kept from handlers until the
// message loop has returned.
#include "Src/failure.h"

#include <windows.h>

#include <utility>

namespace velmora {
namespace {

// Set by the first failing handler, read by main after the loop; one thread only.
std::exception_ptr handlerFailure;

}  // namespace

std::string panicLine(const std::exception_ptr& failure) {
  std::string line = "Main Window panic: ";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    line += error.what();
  } catch (...) {
    line += "unknown failure";
  }
  return line;
}

void keepHandlerFailure() {
  if (!handlerFailure) handlerFailure = std::current_exception();
  PostQuitMessage(0);
}

std::function<void()> guarded(std::function<void()> handler) {
  return [handler = std::move(handler)] {
    try {
      handler();
    } catch (...) {
      keepHandlerFailure();
    }
  };
}

void rethrowHandlerFailure() {
  if (auto failure = std::exchange(handlerFailure, nullptr)) std::rethrow_exception(failure);
}

}  // namespace velmora
