/*
 * Draws the desktop once, then runs the menu again and again, starting the directory browser or
 * the job dialog for the entry chosen, until Quit. The shell carries the state between the steps:
 * RunMenu is handed chosen_entry and menu_result, the loop tests the result, and RunEntry acts on
 * the entry. The menu record and its help hook must be set up before the first run.
 */
#include "app/main_menu.h"

#include "app/help_box.h"

namespace dovetrax {

const char kTitleLine[] = " Dovetrax 7.00  -  files to text parts and back ";

namespace {

// The values are menu positions counted from 1, so they must keep the order in which
// DefineMainMenu fills the entries: kSplit is 2 and its text is in entries[1].
enum MainEntry : std::int16_t { kDirectory = 1, kSplit = 2, kRecover = 3, kQuit = 4 };

void DrawDesktop(Kit& kit) {
  kit.FillArea(1, 1, 80, 22, 15, 1, 177);
  kit.ClearArea(1, 23, 80, 25, 15, 1);
  kit.CentreOnRow(24, 14, 1, kTitleLine);
  kit.CentreOnRow(2, 14, 1, " Press F10 for menu Help ");
}

// Runs the chosen entry; true when it was Quit.
bool RunEntry(Shell& shell) {
  switch (shell.chosen_entry) {
    case kDirectory: {
      // The browser only shows the directory; what it returns is not used.
      std::int16_t code = 0;
      shell.kit().PickFile("*.*", code);
      return false;
    }
    case kSplit:
      // One dialog serves both jobs; the title and the flag tell them apart, true here and false
      // for Recover.
      JobDialog(shell.kit(), shell.job, " SPLIT (ESC-Quit, ENTER-Directory) ", true, shell.starters);
      return false;
    case kRecover:
      JobDialog(shell.kit(), shell.job, " RECOVER (ESC-Quit), ENTER-Directory ", false, shell.starters);
      return false;
    case kQuit:
      return true;
    default:
      return false;
  }
}

}  // namespace

void DefineMainMenu(Shell& shell) {
  Kit& kit = shell.kit();
  MenuRecord& menu = shell.main_menu;
  kit.MenuDefaults(menu);
  menu.heading1 = "";
  menu.heading2 = "Main Menu";
  menu.entries[0] = " - Directory Drive ";
  menu.entries[1] = " - Split     VEK   ";
  menu.entries[2] = " - Recover   File  ";
  menu.entries[3] = " - Quit      DOS   ";
  // Must match the number of entries filled in above.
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
  // The capture refers to the shell's own Kit, not to the local name, so the hook still works
  // after this function returns, as long as that Kit lives.
  kit.SetMenuHook([&kit](int& key, std::int16_t highlighted, std::int16_t& code) {
    MenuHelpHook(kit, key, highlighted, code);
  });
}

void MainMenuLoop(Shell& shell) {
  Kit& kit = shell.kit();
  bool quit = false;
  // Drawn once: the menu window, the browser and the jobs give back what
  // they cover.
  DrawDesktop(kit);
  shell.chosen_entry = kDirectory;
  DefineMainMenu(shell);
  kit.ResetKeyHooks();
  while (!quit) {
    kit.RunMenu(shell.main_menu, true, shell.chosen_entry, shell.menu_result);
    // A result other than 0 means no entry was chosen, so the menu runs again without acting on
    // chosen_entry.
    if (shell.menu_result != 0) continue;
    quit = RunEntry(shell);
  }
  kit.RestoreStartMode();
  shell.console().SetTextAttr(7);
  shell.console().ClearScreen();
}

}  // namespace dovetrax
