// What the terminal description says before curses takes the terminal. Kept
// apart because term.h defines macros (lines, columns, ...) that would
// rewrite names elsewhere.
#pragma once

namespace dovetrax {

// True when TERM names a known terminal that can place the cursor; false for
// an unknown one and for one that only prints line by line (TERM=dumb), on
// which the screen cannot be drawn.
bool CanAddressCursor();

}  // namespace dovetrax
