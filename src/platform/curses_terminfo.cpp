/*
 * Loads the terminal description only long enough to look up its cursor-positioning string, then
 * frees it before curses sets up its own.
 */
#include "platform/curses_terminfo.h"

#include <unistd.h>

#include "platform/curses_header.h"
#include <term.h>

namespace dovetrax {

bool CanAddressCursor() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
  del_curterm(cur_term);
  return addressable;
}

}  // namespace dovetrax
