// The window stack: each window keeps the cells it covers and the cursor,
// and gives them back when it closes, newest first.
#include "kit/box_glyphs.h"
#include "kit/kit.h"
#include "kit/saved_window.h"

namespace dovetrax {

bool Kit::OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  if (static_cast<int>(windows_.size()) >= kMaxWindows) return false;
  SavedWindow saved{x1, y1, x2, y2, {}, console().cursor()};
  if (ShadowedStyle(style) && x1 > 1) {
    saved.x1 = x1 - 1;
    saved.y2 = y2 + 1;
  }
  for (int y = saved.y1; y <= saved.y2; ++y) {
    for (int x = saved.x1; x <= saved.x2; ++x) saved.cells.push_back(screen().At(x, y));
  }
  windows_.push_back(std::move(saved));
  DrawBox(x1, y1, x2, y2, fg, bg, style);
  return true;
}

void Kit::CloseWindow() {
  if (windows_.empty()) return;
  const SavedWindow& saved = windows_.back();
  std::size_t i = 0;
  for (int y = saved.y1; y <= saved.y2; ++y) {
    for (int x = saved.x1; x <= saved.x2; ++x) screen().Put(x, y, saved.cells[i++]);
  }
  console().GotoXY(saved.cursor.column, saved.cursor.row);
  console().SetCursorShape(saved.cursor.shape);
  windows_.pop_back();
}

int Kit::WindowCount() const { return static_cast<int>(windows_.size()); }

}  // namespace dovetrax
