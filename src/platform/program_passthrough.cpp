// The command line's program run: posix_spawn with the standard streams
// and the report pipe set up by file actions, then a plain wait. The report
// pipe is the same as on the pseudo-terminal (program_runner.h): descriptor
// 3, named in DOVETRAX_REPORT_FD; every higher descriptor is closed.
#include "platform/program_passthrough.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/child_report.h"

namespace dovetrax {

namespace {

// Where the pipe's write end waits for the spawn, clear of the descriptors
// the file actions set.
constexpr int kSpareDescriptor = 10;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramRun RunPassingOutput(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> arguments{path};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<std::string> environment = ChildEnvironment({}, {});
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);

  int report_pipe[2];
  if (pipe2(report_pipe, O_CLOEXEC | O_NONBLOCK) < 0) return {};
  const int report_write = fcntl(report_pipe[1], F_DUPFD_CLOEXEC, kSpareDescriptor);
  close(report_pipe[1]);
  if (report_write < 0) {
    close(report_pipe[0]);
    return {};
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, report_write, kReportDescriptor);
  posix_spawn_file_actions_addclosefrom_np(&actions, kReportDescriptor + 1);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(report_write);
  if (error != 0) {
    close(report_pipe[0]);
    return {};
  }
  ProgramRun run;
  run.started = true;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      status = -1;
      break;
    }
  }
  run.exit_status = status == -1 ? -1 : ExitStatusOf(status);
  run.report = ReadReport(report_pipe[0]);
  close(report_pipe[0]);
  return run;
}

}  // namespace dovetrax
