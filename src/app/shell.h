// The application shell: the program-wide variables of the shell, the units
// of the program in the order in which they start, and the program body
// (credits, main menu loop, exit box). The menu lives in main_menu.cpp, the
// help box in help_box.cpp, the two screens around the menu in credits.cpp
// and farewell.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "dialog/job_dialog.h"
#include "entry/cursor_control.h"
#include "jobs/job_state.h"
#include "kit/kit.h"
#include "kit/menu_record.h"
#include "platform/backend.h"
#include "platform/pc.h"
#include "status/job_context.h"

namespace dovetrax {

// What the shell keeps for the whole run.
struct Shell {
  Shell(Kit& shell_kit, JobContext& job_context, JobStarters job_starters)
      : job(job_context), starters(std::move(job_starters)), kit_(shell_kit) {}

  Kit& kit() { return kit_; }
  Console& console() { return kit_.console(); }

  JobContext& job;
  // The jobs that Split and Recover start: the real ones in the program.
  JobStarters starters;
  MenuRecord main_menu;
  std::int16_t chosen_entry = 1;  // highlighted when the menu opens, kept between runs
  std::int16_t menu_result = 0;   // 0 when RunMenu returned a choice
  bool monochrome = false;        // chooses the colours of the credits and the exit box

 private:
  Kit& kit_;
};

// The units of the program. The members start in declaration order: the
// machine (screen memory, console, keyboard), the kit (key hooks cleared,
// window stack empty, start cursor recorded), the cursor control (cursor
// not hidden), then the job record and what the jobs work with.
struct ShellUnits {
  ShellUnits(Backend& backend, std::string program_folder);

  Pc pc;
  Kit kit;
  CursorControl cursor;
  JobState state;
  JobContext job;
};

// The program body: monochrome test, credits, main menu loop, exit box.
// Returns the exit code, which is always 0.
int RunShell(Shell& shell);

// The whole program on a backend: starts the units, runs the body, then
// hands the final screen (the exit box) and cursor to the backend to leave
// standing on the terminal. Returns the exit code.
int RunApplication(Backend& backend, std::string program_folder,
               const JobStarters& starters = JobStarters::Real());

}  // namespace dovetrax
