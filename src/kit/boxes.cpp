// Boxes and fills: straight into screen memory, clipped to the screen.
#include "kit/box_glyphs.h"
#include "kit/kit.h"

namespace dovetrax {

namespace {

// Corners are tested before sides, since a corner cell also lies on a top or bottom line. In a box
// one row high the top test wins, so it shows the top corners.
std::uint8_t FrameCharacter(const BoxGlyphs& g, int x, int y, int x1, int y1, int x2, int y2) {
  const bool top = y == y1;
  const bool bottom = y == y2;
  const bool left = x == x1;
  const bool right = x == x2;
  if (top && left) return g.top_left;
  if (top && right) return g.top_right;
  if (bottom && left) return g.bottom_left;
  if (bottom && right) return g.bottom_right;
  if (top || bottom) return g.horizontal;
  if (left || right) return g.vertical;
  return ' ';
}

// The shadow falls to the left and below. For a box from (10, 5) to (20, 8) it fills column 9 in
// rows 6 to 9, and row 9 in columns 10 to 18.
void DrawShadow(ScreenMemory& screen, int x1, int y1, int x2, int y2) {
  const Cell block{kShadowCharacter, kShadowAttribute};
  for (int y = y1 + 1; y <= y2 + 1; ++y) screen.Put(x1 - 1, y, block);
  for (int x = x1; x <= x2 - 2; ++x) screen.Put(x, y2 + 1, block);
}

}  // namespace

void Kit::DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  const BoxGlyphs& glyphs = GlyphsOfStyle(style);
  const std::uint8_t attribute = Attribute(fg, bg);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      screen().Put(x, y, Cell{FrameCharacter(glyphs, x, y, x1, y1, x2, y2), attribute});
    }
  }
  // At x1 = 1 the shadow column would be 0, off the 1-based screen, so the whole shadow is left
  // out, the row below included.
  if (ShadowedStyle(style) && x1 > 1) DrawShadow(screen(), x1, y1, x2, y2);
}

void Kit::FillArea(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t ch) {
  const Cell cell{ch, Attribute(fg, bg)};
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) screen().Put(x, y, cell);
  }
}

void Kit::ClearArea(int x1, int y1, int x2, int y2, int fg, int bg) { FillArea(x1, y1, x2, y2, fg, bg, ' '); }

}  // namespace dovetrax
