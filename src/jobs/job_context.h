// What a job works with. JobRun is all the jobs need: where they report,
// the job record, and where the launcher looks for programs besides PATH.
// JobContext is what the full-screen program holds: the kit's windows
// (screen, keys, clock) and the cursor control besides the job record; a job
// started with it reports in the status window.
#pragma once

#include <string>

#include "entry/cursor_control.h"
#include "jobs/job_report.h"
#include "jobs/job_state.h"
#include "kit/windows.h"

namespace dovetrax {

struct JobRun {
  JobReport& report;
  JobState& state;
  // The folder holding the dovetrax executable, where vek is installed;
  // searched after PATH. Empty: not searched.
  const std::string& program_folder;
  // Recover: a restored ZIP or ARJ archive is unpacked.
  bool unpack = true;
};

struct JobContext {
  Windows& windows;
  CursorControl& cursor;
  JobState& state;
  // The folder holding the dovetrax executable, where vek is installed;
  // searched after PATH. Empty: not searched.
  std::string program_folder;

  Console& console() { return windows.console(); }
};

}  // namespace dovetrax
