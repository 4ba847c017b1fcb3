/*
 * Clears the screen and draws the closing box with three stored texts, each decoded as it is
 * drawn.
 */
#include "app/farewell.h"

#include "app/decode_text.h"
#include "app/display_mode.h"

namespace dovetrax {

namespace {
constexpr auto kThanks = StoreText("Thanks for using Dovetrax 7.00!");
constexpr auto kSummary = StoreText("Your files travel as plain text, and back.");
constexpr auto kGoodbye = StoreText("Good bye, and enjoy!");
}  // namespace

void ShowFarewell(Kit& kit, bool monochrome) {
  const ScreenColours colours = ColoursFor(monochrome);
  Console& console = kit.console();
  console.SetTextAttr(7);
  console.ClearScreen();
  kit.DrawBox(16, 10, 65, 16, colours.box_fg, colours.box_bg, 4);
  // The text is centred between columns 1 and 80, not between the box's own edges, yet it falls in
  // the middle of the box, because 16 + 65 and 1 + 80 both make 81.
  kit.CentreBetween(1, 80, 12, colours.box_fg, colours.box_bg, DecodeText(kThanks.text()));
  kit.CentreBetween(1, 80, 13, colours.box_fg, colours.box_bg, DecodeText(kSummary.text()));
  kit.CentreBetween(1, 80, 14, colours.box_fg, colours.box_bg, DecodeText(kGoodbye.text()));
  kit.MoveCursor(1, 24);
}

}  // namespace dovetrax
