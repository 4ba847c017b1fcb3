// What a window keeps of the screen it covers: the cells of its area (with
// the shadow), and the cursor as it stood when the window opened.
#pragma once

#include <vector>

#include "kit/kit.h"

namespace dovetrax {

struct Kit::SavedWindow {
  int x1;
  int y1;
  int x2;
  int y2;
  std::vector<Cell> cells;  // row by row, x1..x2 of each row y1..y2
  CursorState cursor;
};

}  // namespace dovetrax
