// The record of the program's main menu, as the shell fills it.
#pragma once

#include "kit/kit.h"

namespace dovetrax::testing {

// Resets a record with MenuDefaults, then lays the four entries, layout and colours over it.
// MenuDefaults also removes the kit's menu hook, so a test that needs a hook must set it after
// calling this.
inline MenuRecord MainMenuRecord(Kit& kit) {
  MenuRecord menu;
  kit.MenuDefaults(menu);
  menu.heading1 = "";
  menu.heading2 = "Main Menu";
  menu.entries[0] = " - Directory Drive ";
  menu.entries[1] = " - Split     VEK   ";
  menu.entries[2] = " - Recover   File  ";
  menu.entries[3] = " - Quit      DOS   ";
  menu.entry_count = 4;
  menu.columns = 1;
  menu.prefix_style = 3;
  menu.left_column = 0;
  menu.top_row = 4;
  menu.box_style = 5;
  menu.highlight_fg = 14;
  menu.highlight_bg = 1;
  menu.normal_fg = 15;
  menu.normal_bg = 4;
  menu.frame_colour = 3;
  menu.margin = 5;
  menu.esc_allowed = false;
  return menu;
}

}  // namespace dovetrax::testing
