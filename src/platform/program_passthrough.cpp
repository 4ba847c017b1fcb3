// The command line's program run: posix_spawn with the standard streams
// and the report pipe set up by file actions, then the output pipe read
// until the program has ended. The report pipe is the same as on the
// pseudo-terminal (program_runner.h): descriptor 3, named in
// DOVETRAX_REPORT_FD; every higher descriptor is closed.
#include "platform/program_passthrough.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/child_attributes.h"
#include "platform/child_report.h"
#include "platform/printable_text.h"
#include "platform/signals.h"

namespace dovetrax {

namespace {

// Where the pipes' write ends wait for the spawn, clear of the descriptors
// the file actions set.
constexpr int kSpareDescriptor = 10;
// How long one look at the output waits while the program runs.
constexpr int kPollMs = 50;
// How long output may still come once the program has ended: a grandchild
// that keeps the pipe open is not waited for beyond this.
constexpr int kDrainMs = 100;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A pipe whose write end stands at kSpareDescriptor or above; both ends
// close on exec. False when it cannot be made.
bool SparePipe(int ends[2], int read_flags) {
  int made[2];
  if (pipe2(made, O_CLOEXEC) < 0) return false;
  ends[0] = made[0];
  ends[1] = fcntl(made[1], F_DUPFD_CLOEXEC, kSpareDescriptor);
  close(made[1]);
  if (ends[1] < 0) {
    close(ends[0]);
    return false;
  }
  if (read_flags != 0) fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | read_flags);
  return true;
}

// Reads what the output pipe holds, waiting up to `wait_ms`; false once it
// has ended (every writer gone).
bool ReadOutput(int fd, int wait_ms, PrintableStream& stream, const ShowOutput& show) {
  pollfd look{fd, POLLIN, 0};
  const int ready = poll(&look, 1, wait_ms);
  if (ready <= 0) return true;  // nothing yet, or a signal came: looked at by the caller
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  const std::string text = stream.Take(std::string_view(buffer, static_cast<std::size_t>(n)));
  if (!text.empty()) show(text);
  return true;
}

// Shows the output until the program has ended (and its output with it, or
// kDrainMs after); stops it when a termination signal comes. The wait
// status, or -1.
int Relay(pid_t pid, int output, const ShowOutput& show, const WatchProgram& watch, bool& stopped) {
  PrintableStream stream;
  bool open = true;
  int status = -1;
  for (;;) {
    if (open) open = ReadOutput(output, kPollMs, stream, show);
    if (watch) watch(pid);
    if (signals::PendingTermination() != 0 && !stopped) {
      stopped = true;
      signals::StopRunningChild();  // reaps it
      break;
    }
    const pid_t r = waitpid(pid, &status, open ? WNOHANG : 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      status = -1;
      break;
    }
  }
  if (open && !stopped) {
    // The program has ended; what it wrote last is still in the pipe.
    const int drain_ms = kDrainMs;
    for (int waited = 0; open && waited < drain_ms; waited += 10) open = ReadOutput(output, 10, stream, show);
  }
  const std::string rest = stream.Finish();
  if (!rest.empty()) show(rest);
  return status;
}

}  // namespace

ProgramRun RunPassingOutput(const std::string& path, const std::vector<std::string>& args, const ShowOutput& show,
                            const WatchProgram& watch, const ProgramEnvironment& added) {
  std::vector<std::string> arguments{path};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<std::string> environment = ChildEnvironment(added);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);

  // Non-blocking read ends: the report is read once the program has ended,
  // the output while it runs, and neither may hold this program.
  int report_pipe[2];
  int output_pipe[2];
  if (!SparePipe(report_pipe, O_NONBLOCK)) return {};
  if (!SparePipe(output_pipe, O_NONBLOCK)) {
    close(report_pipe[0]);
    close(report_pipe[1]);
    return {};
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, report_pipe[1], kReportDescriptor);
  posix_spawn_file_actions_addclosefrom_np(&actions, kReportDescriptor + 1);
  const ChildAttributes attributes(ChildAttributes::Group::kOwn);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, path.c_str(), &actions, attributes.get(), argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(report_pipe[1]);
  close(output_pipe[1]);
  if (error != 0) {
    close(report_pipe[0]);
    close(output_pipe[0]);
    return {};
  }
  signals::SetRunningChild(pid);
  ProgramRun run;
  run.started = true;
  const int status = Relay(pid, output_pipe[0], show, watch, run.stopped);
  signals::SetRunningChild(0);
  close(output_pipe[0]);
  run.exit_status = run.stopped ? 128 + SIGTERM : status == -1 ? -1 : ExitStatusOf(status);
  run.report = ReadReport(report_pipe[0]);
  close(report_pipe[0]);
  return run;
}

}  // namespace dovetrax
