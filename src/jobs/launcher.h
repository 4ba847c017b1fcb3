// Runs one outside program for a job: found through the current directory,
// PATH and the program folder, run on a pseudo-terminal with its output
// drawn into the screen, synchronously.
#pragma once

#include "jobs/job_context.h"
#include "text/short_text.h"

namespace dovetrax {

struct LaunchResult {
  bool found = false;     // false: F(01) was shown, beeped and waited
  // The program's exit status when it ran (128 + the signal that ended it);
  // -1 when it was found but could not be started.
  int exit_status = -1;
  bool succeeded() const { return found && exit_status == 0; }
};

LaunchResult RunExternal(JobContext& job, const ShortText& program, const ShortText& parameters,
                         bool showSize);

}  // namespace dovetrax
