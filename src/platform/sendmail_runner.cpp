// posix_spawnp with the message pipe on the child's standard input. The
// write end is written with SIGPIPE blocked in this thread, and a SIGPIPE
// that a sendmail gone early raised is taken back before it is unblocked.
#include "platform/sendmail_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/child_attributes.h"
#include "platform/child_report.h"
#include "platform/files/descriptor_io.h"

namespace dovetrax {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Writes the message to the pipe; a reader that went away ends the write.
void Feed(int fd, std::string_view message) {
  sigset_t pipe_signal;
  sigset_t before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  const bool written = WriteAll(fd, message.data(), message.size());
  if (!written && errno == EPIPE) {
    const timespec none{};
    while (sigtimedwait(&pipe_signal, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitStatusOf(status);
}

}  // namespace

SendmailRun RunSendmail(const std::string& program, const std::vector<std::string>& args, std::string_view message) {
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<char*> argv = Pointers(arguments);
  SendmailRun run;
  int message_pipe[2];
  if (pipe2(message_pipe, O_CLOEXEC) < 0) {
    run.error = errno;
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, message_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  const ChildAttributes attributes(ChildAttributes::Group::kInherited);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), &actions, attributes.get(), argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(message_pipe[0]);
  if (error != 0) {
    close(message_pipe[1]);
    run.error = error;
    return run;
  }
  run.started = true;
  Feed(message_pipe[1], message);
  close(message_pipe[1]);
  run.exit_status = Reap(pid);
  return run;
}

}  // namespace dovetrax
