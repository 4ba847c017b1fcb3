// Runs an outside program for the command line, synchronously, with no
// terminal of its own: its standard input is /dev/null (the command line
// reads no input, and neither does what it runs), its standard output and
// standard error both go to this program's standard error, which keeps
// standard output free for a script; the report pipe is set up as on the
// pseudo-terminal (program_runner.h). No shell is involved: `path` is
// executed with argv[0] = path and `args` after it, in this environment.
// The pseudo-terminal runner (program_runner.h) is the full-screen
// program's counterpart.
#pragma once

#include <string>
#include <vector>

#include "platform/program_runner.h"

namespace dovetrax {

ProgramRun RunPassingOutput(const std::string& path, const std::vector<std::string>& args);

}  // namespace dovetrax
