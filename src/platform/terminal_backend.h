// The one factory of the real backend: sets up the terminal this program
// runs in (curses_backend.h) and hands back the backend that drives it.
// Throws std::runtime_error when the terminal cannot be used.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace dovetrax {

std::unique_ptr<Backend> MakeTerminalBackend();

}  // namespace dovetrax
