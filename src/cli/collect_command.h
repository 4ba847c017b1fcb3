// The mail filter's commands: `dovetrax collect`, which answers the mail
// system in its terms (0 delivered: stored, restored or not a part; 75 try
// again later), printing each restored file's path on standard output, and
// `dovetrax sets`, which lists the spool or expires what is old in it.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/line_report.h"

namespace dovetrax {

// The spool when --spool is not given: $XDG_STATE_HOME/dovetrax when that
// is an absolute path, else ~/.local/state/dovetrax.
std::string DefaultSpool();

int RunCollect(const CollectCommand& command, LineReport& report, const std::string& program_folder);
int RunSets(const SetsCommand& command, LineReport& report, const std::string& program_folder);

}  // namespace dovetrax
