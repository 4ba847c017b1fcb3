/*
 * Settles whether the display counts as monochrome and gives the colours for box and prompt.
 */
#include "app/display_mode.h"

namespace dovetrax {

void DetectMonochrome(Shell& shell, bool force) {
  shell.monochrome = shell.kit().pc().monochrome() || force;
}

ScreenColours ColoursFor(bool monochrome) {
  if (monochrome) return ScreenColours{0, 7, 7, 0};
  return ScreenColours{15, 4, 0, 7};
}

}  // namespace dovetrax
