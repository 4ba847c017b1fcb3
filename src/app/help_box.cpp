/*
 * Answers the help key in the menu: the hook looks up the texts of the highlighted entry, and the
 * box shows them in a window until a key or the time limit.
 */
#include "app/help_box.h"

#include "platform/pc_keys.h"

namespace dovetrax {

namespace {

// The title goes to row 17 of the screen, line1 and line2 to rows 18 and 19.
struct HelpText {
  const char* title;
  const char* line1;
  const char* line2;
};

// One row per main menu entry; the blank lines wipe the box's middle row.
constexpr HelpText kHelpTexts[] = {
    {"Directory", "Display current drive directory", "                                    "},
    {"Split", "Convert BINARY or ASCII files in to", " Dovetrax file format (VEK 2.0)"},
    {"Recover", "Recover Dovetrax  files format to", "original type (ASCII or BINARY)"},
    {"QUIT", "Finish program, return to D.O.S.", "                                    "},
};

}  // namespace

void MenuHelpHook(Kit& kit, int& key, std::int16_t highlighted, std::int16_t& /*code*/) {
  if (key != kitkey::kF10) return;
  // Entries count from 1 and the table from 0, so Split, entry 2, reads row 1. The limit of 4 must
  // follow the table's length.
  if (highlighted < 1 || highlighted > 4) return;
  const HelpText& help = kHelpTexts[highlighted - 1];
  ShowHelpBox(kit, help.title, help.line1, help.line2);
}

void ShowHelpBox(Kit& kit, const ShortText& title, const ShortText& line1, const ShortText& line2) {
  kit.OpenWindow(40, 15, 80, 21, 15, 7, 1);
  kit.CentreBetween(40, 80, 15, 14, 7, " H E L P ");
  kit.CentreBetween(40, 80, 17, 14, 7, title);
  kit.CentreBetween(40, 80, 18, 15, 7, line1);
  kit.CentreBetween(40, 80, 19, 15, 7, line2);
  kit.CentreBetween(40, 80, 21, 15, 7, " Press any key ");
  kit.WaitKey(20000);
  // Pairs with the OpenWindow above; each box opened must be closed once.
  kit.CloseWindow();
}

}  // namespace dovetrax
