// What a job works with: the kit (screen, keys, clock), the cursor control,
// the job record, and where the launcher looks for programs besides the
// current directory and PATH.
#pragma once

#include <string>

#include "entry/cursor_control.h"
#include "jobs/job_state.h"
#include "kit/kit.h"

namespace dovetrax {

struct JobContext {
  Kit& kit;
  CursorControl& cursor;
  JobState& state;
  // The folder holding the dovetrax executable, where vek is installed;
  // searched after PATH. Empty: not searched.
  std::string program_folder;

  Console& console() { return kit.console(); }
};

}  // namespace dovetrax
