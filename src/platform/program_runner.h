// Runs an outside program on a pseudo-terminal of 80x25, synchronously.
// No shell is involved: `path` is executed with argv[0] = path and `args`
// after it, TERM=dumb in its environment, every signal at its default and
// none blocked. What the program writes is drawn at the console's cursor in
// the current attribute by the teletype rules (escape sequences dropped,
// UTF-8 as code page 437, see program_output_filter.h); keys typed meanwhile
// reach it as a terminal would send them (key_decoder.h). The run ends when
// the program has exited and its output has been drawn.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace dovetrax {

struct ProgramRun {
  bool started = false;  // false: the program could not be executed
  int exit_status = -1;  // its exit code, or 128 + the signal that ended it
};

ProgramRun RunOnTerminal(Console& console, const std::string& path, const std::vector<std::string>& args);

}  // namespace dovetrax
