// The exit box, drawn on a cleared screen after the menu loop has given the
// screen back; it stays standing when the program has ended.
#pragma once

#include "kit/kit.h"

namespace dovetrax {

// Leaves the cursor at column 1 of row 24, below the box.
void ShowFarewell(Kit& kit, bool monochrome);

}  // namespace dovetrax
