// The report pipe, the child's environment and its exit status; see
// child_report.h.
#include "platform/child_report.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/program_runner.h"

extern char** environ;

namespace dovetrax {

std::string ReadReport(int fd) {
  std::string report;
  char buffer[512];
  while (report.size() < kReportLimit) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // An interrupted read is tried again. End of file, a pipe that is empty for now and any other
    // error all end the loop with what has been gathered.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    report.append(buffer, static_cast<std::size_t>(n));
  }
  // The loop tests the size before a read, so the last one can overshoot: 4095 bytes held and a
  // full buffer make 4607, cut back to 4096.
  if (report.size() > kReportLimit) report.resize(kReportLimit);
  return report;
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added) {
  // With the '=' in the prefix, a variable whose longer name merely begins like this one is kept.
  const std::string report = std::string(kReportDescriptorVariable) + "=";
  const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  const auto kept = [&](std::string_view entry) {
    return !entry.starts_with(report) && std::none_of(added.begin(), added.end(), [&](std::string_view a) {
      return name_of(entry) == name_of(a);
    });
  };
  std::vector<std::string> strings;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (kept(*entry)) strings.emplace_back(*entry);
  }
  strings.insert(strings.end(), added.begin(), added.end());
  strings.push_back(report + std::to_string(kReportDescriptor));
  return strings;
}

int ExitStatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  // A child ended by signal 9 gives 137, as a shell reports it.
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace dovetrax
