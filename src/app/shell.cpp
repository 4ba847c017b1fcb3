/*
 * Runs the program from start to end: the units are built, the body shows credits, menu and exit
 * box in turn, and the final screen goes to the backend. The monochrome test comes first because
 * both the credits and the exit box take their colours from its flag.
 */
#include "app/shell.h"

#include "app/credits.h"
#include "app/decode_text.h"
#include "app/display_mode.h"
#include "app/farewell.h"
#include "app/main_menu.h"

namespace dovetrax {

namespace {
// The two texts the body hands to the credits screen (rows 16 and 21).
constexpr auto kCreditsText1 = StoreText("Version 7.00 for 80x25 text screens.");
constexpr auto kCreditsText2 = StoreText("Free to use, copy and share, just as it is.");
}  // namespace

// The state is not in this list, but it is declared before job and so already exists when job is
// given it.
ShellUnits::ShellUnits(Backend& backend, std::string program_folder)
    : pc(backend),
      kit(pc),
      cursor(pc.console()),
      job{kit, cursor, state, std::move(program_folder)} {}

int RunShell(Shell& shell) {
  DetectMonochrome(shell, false);
  ShowCredits(shell.kit(), shell.monochrome, kCreditsText1.text(), kCreditsText2.text());
  MainMenuLoop(shell);
  ShowFarewell(shell.kit(), shell.monochrome);
  return 0;
}

int RunApplication(Backend& backend, std::string program_folder, const JobStarters& starters) {
  ShellUnits units(backend, std::move(program_folder));
  Shell shell(units.kit, units.job, starters);
  int exit_code = RunShell(shell);
  // The screen and cursor belong to units, so they are handed over before units goes out of scope.
  backend.Close(units.pc.screen(), units.pc.console().cursor());
  return exit_code;
}

}  // namespace dovetrax
