// The main menu: its record and the loop that runs it from the desktop
// until Quit.
#pragma once

#include "app/shell.h"

namespace dovetrax {

// The title line on row 24 of the desktop.
extern const char kTitleLine[];

// Fills the main menu record and installs the help hook.
void DefineMainMenu(Shell& shell);
// Draws the desktop, runs the menu until Quit, restores the screen.
void MainMenuLoop(Shell& shell);

}  // namespace dovetrax
