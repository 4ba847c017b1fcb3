/*
 * Constructs and destroys the kit here, because its vector needs SavedWindow as a complete type.
 */
#include "kit/kit.h"

#include "kit/saved_window.h"

namespace dovetrax {

Kit::Kit(Pc& pc) : pc_(pc), start_cursor_shape_(pc.console().CursorShape()) {
  windows_.reserve(kMaxWindows);
}

Kit::~Kit() = default;

}  // namespace dovetrax
