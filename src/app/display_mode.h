// The monochrome test and the colours that follow from it. Only the credits
// screen and the exit box change colours; the desktop and the menu keep
// theirs on any display.
#pragma once

#include "app/shell.h"

namespace dovetrax {

struct ScreenColours {
  int box_fg;
  int box_bg;
  int prompt_fg;
  int prompt_bg;
};

// The monochrome flag becomes the display's own answer (no colours, or
// NO_COLOR set), or true when force is.
void DetectMonochrome(Shell& shell, bool force);
ScreenColours ColoursFor(bool monochrome);

}  // namespace dovetrax
