// What both ways of running an outside program share (program_runner.h on a
// pseudo-terminal, program_passthrough.h with the standard streams): the
// report pipe on descriptor 3 and its variable in the child's environment,
// reading what the child reported, and its exit status as one number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dovetrax {

// The child's descriptor for its report to the launcher.
inline constexpr int kReportDescriptor = 3;
// The most of a report that is kept.
inline constexpr std::size_t kReportLimit = 4096;

// Whatever the child wrote to the report pipe's read end `fd`, up to
// kReportLimit, without waiting for more (a grandchild may hold the pipe
// open): `fd` is non-blocking.
std::string ReadReport(int fd);

// This process's environment for a child: every entry but those of a name
// that `added` gives (NAME=VALUE) and the report variable, then `added`,
// then the report variable naming kReportDescriptor.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added);

// A waitpid status as the exit code, 128 + the signal that ended the child,
// or -1.
int ExitStatusOf(int wait_status);

}  // namespace dovetrax
