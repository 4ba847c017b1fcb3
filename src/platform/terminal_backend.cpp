/*
 * Makes the curses backend and returns it as a Backend.
 */
#include "platform/terminal_backend.h"

#include "platform/curses_backend.h"

namespace dovetrax {

std::unique_ptr<Backend> MakeTerminalBackend() { return std::make_unique<CursesBackend>(); }

}  // namespace dovetrax
