// The line characters of the box styles (code page 437), and the characters
// of the kit's own looks: the shadow block, the half-block top row, the menu
// triangle.
#pragma once

#include <cstdint>

namespace dovetrax {

struct BoxGlyphs {
  std::uint8_t top_left;
  std::uint8_t horizontal;
  std::uint8_t top_right;
  std::uint8_t vertical;
  std::uint8_t bottom_left;
  std::uint8_t bottom_right;
  // A line across the box that meets its sides.
  std::uint8_t left_tee;
  std::uint8_t right_tee;
};

// Style 0 blank, 1 single, 2 double, 3 double sides with single top and
// bottom, 4 single sides with double top and bottom; any other style counts
// as style % 5 when it is 5..9, and as 1 otherwise.
const BoxGlyphs& GlyphsOfStyle(int style);
int BaseStyle(int style);
bool ShadowedStyle(int style);

constexpr std::uint8_t kShadowCharacter = 219;
constexpr std::uint8_t kShadowAttribute = 0x08;
constexpr std::uint8_t kUpperHalfBlock = 223;
constexpr std::uint8_t kSingleHorizontal = 196;
constexpr std::uint8_t kRightTriangle = 16;

}  // namespace dovetrax
