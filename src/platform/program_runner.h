// Runs an outside program on a pseudo-terminal, synchronously. The
// terminal is the size of the text window its output is kept in (the whole
// 80x25 screen unless told otherwise).
// No shell is involved: `path` is executed with argv[0] = path and `args`
// after it, TERM=dumb in its environment, every signal at its default and
// none blocked. What the program writes is drawn at the console's cursor in
// the current attribute, inside the text window, by the teletype rules (escape sequences dropped,
// UTF-8 as code page 437, see program_output_filter.h); keys typed meanwhile
// reach it as a terminal would send them (key_decoder.h). The run ends when
// the program has exited and its output has been drawn. Ctrl-C reaches the
// program as an interrupt; when it still runs a second after a second
// Ctrl-C, its process group gets SIGTERM, and SIGKILL two seconds later
// (timed by the console's clock).
//
// A program may also report to the launcher, apart from what it shows:
// descriptor 3 is the write end of a pipe, named in its environment as
// DOVETRAX_REPORT_FD=3 (vek writes there the name it restored a file under).
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace dovetrax {

struct ProgramRun {
  bool started = false;  // false: the program could not be executed
  int exit_status = -1;  // its exit code, or 128 + the signal that ended it
  std::string report;    // what it wrote to its report descriptor, at most 4 KiB
  bool stopped = false;  // ended from the keyboard: two Ctrl-C, then SIGTERM (and SIGKILL)
};

// Entries NAME=VALUE put into a program's environment, each in place of
// one of the same name it would inherit.
using ProgramEnvironment = std::vector<std::string>;

// The name of the environment variable that gives the report descriptor.
inline constexpr char kReportDescriptorVariable[] = "DOVETRAX_REPORT_FD";

ProgramRun RunOnTerminal(Console& console, const std::string& path, const std::vector<std::string>& args,
                         const TextWindow& window = TextWindow{}, const ProgramEnvironment& environment = {});

}  // namespace dovetrax
