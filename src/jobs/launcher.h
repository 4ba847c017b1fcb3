// Runs one outside program for a job: found through PATH and the program
// folder, run through the job's report (on a pseudo-terminal drawn into
// the screen in the full-screen program),
// synchronously.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_run.h"
#include "text/short_text.h"

namespace dovetrax {

struct LaunchResult {
  bool found = false;     // false: F(01) was reported
  // The program's exit status when it ran (128 + the signal that ended it);
  // -1 when it was found but could not be started.
  int exit_status = -1;
  // What the program reported apart from its output (vek: the name it
  // restored a file under, and a line feed); empty when it reported nothing.
  std::string report;
  // Ended from the keyboard (two Ctrl-C) while it would not end by itself.
  bool stopped = false;
  bool succeeded() const { return found && exit_status == 0; }
};

// A file name as an argument of an outside program: one that begins with
// '-' is handed over as ./NAME, so that no program takes it for an option.
std::string FileArgument(std::string_view name);

// `show_size`: the program is the converter, given a file whose size the
// report shows, and its output belongs below the status window's fields;
// otherwise it is an archiver on its own screen.
LaunchResult RunExternal(JobRun& job, const ShortText& program, const ShortText& parameters, bool show_size);
// The same with the arguments as they are to be handed over: nothing is
// lower-cased and no word is looked up (a name as it lies on disk), and
// `environment` added to what the program inherits.
LaunchResult RunExternal(JobRun& job, const ShortText& program, const std::vector<std::string>& arguments,
                         bool show_size, const ProgramEnvironment& environment = {});

// The converter run to check a file of the job's own: its output below the
// status window's fields, the File size field left as it is.
LaunchResult RunCheck(JobRun& job, const ShortText& program, const std::vector<std::string>& arguments);

}  // namespace dovetrax
