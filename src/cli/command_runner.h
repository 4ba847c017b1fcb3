// The command line program: reads the command, runs the split or recover
// job with its report on standard error, and gives the exit code: 0 done,
// 1 the job failed, 2 a wrong command line.
#pragma once

#include <string>

namespace dovetrax {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// `program_folder` is where vek is looked for first, before PATH.
int RunCommandLine(int argc, const char* const* argv, const std::string& program_folder);

}  // namespace dovetrax
