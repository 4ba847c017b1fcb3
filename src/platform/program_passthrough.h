// Runs an outside program for the command line, synchronously, with no
// terminal of its own: its standard input is /dev/null (the command line
// reads no input, and neither does what it runs); its standard output and
// standard error both go into a pipe that this program reads and hands to
// `show` as printable text (printable_text.h), so that standard output
// stays free for a script and nothing the program prints (an archive's
// stored names among it) reaches a terminal raw. The report pipe is set up
// as on the pseudo-terminal (program_runner.h). No shell is involved:
// `path` is executed with argv[0] = path and `args` after it, in this
// environment, in a process group of its own with every signal at its
// default. A termination signal that arrives meanwhile (signals.h) stops
// the program and its group as the full-screen program does; the run then
// comes back with `stopped` set. The pseudo-terminal runner
// (program_runner.h) is the full-screen program's counterpart.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_runner.h"

namespace dovetrax {

using ShowOutput = std::function<void(std::string_view)>;
// Called with the program's process id at every look at its output (some
// twenty times a second) while it runs, to watch how far it has come.
using WatchProgram = std::function<void(int pid)>;

ProgramRun RunPassingOutput(const std::string& path, const std::vector<std::string>& args, const ShowOutput& show,
                            const WatchProgram& watch = {}, const ProgramEnvironment& environment = {});

}  // namespace dovetrax
