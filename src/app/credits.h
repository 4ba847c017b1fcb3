// The credits screen that opens the program.
#pragma once

#include "kit/kit.h"
#include "text/short_text.h"

namespace dovetrax {

// The six banner rows of the credits screen, 74 characters each.
ShortText BannerRow(int index);  // index 1..6

// Shows the credits with text1 on row 16 and text2 on row 21 (both in
// stored form), waits for a key or about 10 seconds, clears the screen.
void ShowCredits(Kit& kit, bool monochrome, const ShortText& text1, const ShortText& text2);

}  // namespace dovetrax
