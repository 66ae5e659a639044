// The main window's failure catcher. Construction failures travel as exceptions to main, which
// prints them; a failure in an event handler or the window procedure hook is kept instead of
// being thrown through the system's message dispatch, the message loop is asked to end, and main
// prints it once the loop has returned.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace velmora {

// The failure line: "Main Window panic: " and the failure's description.
std::string panicLine(const std::exception_ptr& failure);

// `handler` wrapped so that nothing it throws leaves it: the first failure is kept and a quit
// message is posted, which ends the message loop.
std::function<void()> guarded(std::function<void()> handler);

// Keeps the failure in flight (call from a catch block) and asks the message loop to end; a
// failure already kept stays, later ones are dropped.
void keepHandlerFailure();

// Throws the kept failure, if any, and forgets it.
void rethrowHandlerFailure();

}  // namespace velmora
