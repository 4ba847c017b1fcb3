// The curses side of the display: shows screen memory, centred, on the
// terminal that curses_backend.cpp has set up. It keeps a copy of what the
// terminal shows and draws only the cells that differ, so a Present with
// nothing new costs one comparison. While the terminal is smaller than
// 80x25 a one-line notice stands in for the screen; a resize lays it out
// afresh and draws it whole. Cells are drawn as cp437.h and pc_colours.h
// say; the input side (curses_input.cpp) asks here where the screen lies.
#pragma once

#include <array>

#include "platform/backend.h"
#include "platform/pc_colours.h"
#include "platform/screen_memory.h"

namespace dovetrax {

class CursesDisplay {
 public:
  CursesDisplay(ColourDepth depth, bool unicode);

  void Present(const ScreenMemory& screen, const CursorState& cursor);
  // The terminal has a new size (curses has taken it in): lays the screen
  // out again and draws it whole.
  void Relayout();

  // The screen cell under terminal cell (x, y), both 0-based; false when
  // it lies outside the 80x25 screen.
  bool ToScreen(int x, int y, int& column, int& row) const;
  ColourDepth depth() const { return depth_; }
  bool unicode() const { return unicode_; }

 private:
  void Draw();
  void DrawCell(int column, int row, Cell cell);
  void PlaceCursor();
  void ShowSizeNotice();
  short PairFor(int foreground, int background);

  const ColourDepth depth_;
  const bool unicode_;
  ScreenMemory wanted_;  // the last screen handed to Present
  CursorState wanted_cursor_;
  ScreenMemory shown_;  // what the terminal shows now, when shown_valid_
  bool shown_valid_ = false;
  bool cursor_on_ = true;
  bool too_small_ = false;
  bool notice_shown_ = false;
  int left_ = 0;
  int top_ = 0;
  std::array<short, 256> pairs_{};  // colour pair of foreground * 16 + background; 0: none yet
  short next_pair_ = 1;
};

}  // namespace dovetrax
