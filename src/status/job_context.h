// What the full-screen program holds for its jobs: the kit's windows
// (screen, keys, clock) and the cursor control besides the job record. A job
// started with it (full_screen_jobs.h) reports in the status window.
#pragma once

#include <string>

#include "entry/cursor_control.h"
#include "jobs/job_state.h"
#include "kit/windows.h"

namespace dovetrax {

struct JobContext {
  Windows& windows;
  CursorControl& cursor;
  JobState& state;
  // The folder holding the dovetrax executable, where vek is installed;
  // searched before PATH. Empty: not searched.
  std::string program_folder;

  Console& console() { return windows.console(); }
};

}  // namespace dovetrax
