// What a job works with: where it reports, the job record, and where the
// launcher looks for programs besides PATH. The full-screen program's own
// context, with its windows and cursor, is status/job_context.h.
#pragma once

#include <string>

#include "jobs/job_report.h"
#include "jobs/job_state.h"

namespace dovetrax {

struct JobRun {
  JobReport& report;
  JobState& state;
  // The folder holding the dovetrax executable, where vek is installed;
  // searched before PATH. Empty: not searched.
  const std::string& program_folder;
  // Recover: a restored ZIP or ARJ archive is unpacked.
  bool unpack = true;
  // Split: part files that hold parts of another file are replaced; when
  // false, the split names them and ends before writing any.
  bool replace_other_parts = true;
};

}  // namespace dovetrax
