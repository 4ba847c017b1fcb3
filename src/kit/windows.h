// What a job draws with: windows opened over the screen and closed again,
// a centred write, the cursor's place, the wait that a key ends, and the
// console beneath. The kit (kit.h) is one; the jobs see no more of it.
#pragma once

#include "platform/console.h"
#include "text/short_text.h"

namespace dovetrax {

class Windows {
 public:
  virtual ~Windows() = default;

  virtual Console& console() = 0;
  // Saves the area (and its shadow), the cursor position and shape, then
  // draws the box; false when the stack of windows is full (kit.h).
  virtual bool OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) = 0;
  // Gives back the area, cursor position and shape of the newest window.
  virtual void CloseWindow() = 0;
  // Writes the text (cut to 80) from left + (right - left + 1 - length) div 2,
  // or from left when it is longer than the span.
  virtual void CentreBetween(int left, int right, int row, int fg, int bg, const ShortText& text) = 0;
  virtual void MoveCursor(int x, int y) = 0;
  // Up to ms div 100 - 1 pauses of 100 ms; a key pressed ends the wait after
  // the pause in which it came, and is consumed.
  virtual void WaitKey(int ms) = 0;
};

}  // namespace dovetrax
