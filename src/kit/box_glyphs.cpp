/*
 * Turns a box style number into its set of line characters, with BaseStyle folding shadowed and
 * unknown styles into 0..4 first so that the table index stays in range.
 */
#include "kit/box_glyphs.h"

#include <array>

namespace dovetrax {

namespace {
// The row is the base style, and the columns follow the field order of BoxGlyphs, so neither can
// be reordered alone.
constexpr std::array<BoxGlyphs, 5> kStyles = {{
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {218, 196, 191, 179, 192, 217, 195, 180},
    {201, 205, 187, 186, 200, 188, 204, 185},
    {214, 196, 183, 186, 211, 189, 199, 182},
    {213, 205, 184, 179, 212, 190, 198, 181},
}};
}  // namespace

int BaseStyle(int style) {
  if (style >= 0 && style <= 4) return style;
  if (style >= 5 && style <= 9) return style - 5;
  return 1;
}

bool ShadowedStyle(int style) { return style >= 5 && style <= 9; }

const BoxGlyphs& GlyphsOfStyle(int style) { return kStyles[BaseStyle(style)]; }

}  // namespace dovetrax
