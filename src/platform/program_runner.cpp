#include "platform/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/child_report.h"
#include "platform/key_decoder.h"
#include "platform/program_output_filter.h"
#include "platform/signals.h"

namespace dovetrax {

namespace {

// How long one look at the child's output waits while the child runs.
constexpr int kPollMs = 20;
// How long output may still come after the child has exited. A pty delivers
// what the child wrote a little after it; a grandchild that keeps the
// terminal open is not waited for beyond this.
constexpr int kDrainMs = 100;
// A second Ctrl-C stops a child that is still running this long after it:
// SIGTERM to its process group, and SIGKILL when it is still there
// kKillAfterMs later.
constexpr std::uint64_t kStopAfterMs = 1000;
constexpr std::uint64_t kKillAfterMs = 2000;
constexpr std::uint8_t kCtrlC = 3;
// A child that writes without pause is shown at least this often.
constexpr std::uint64_t kShowEveryMs = 40;

// The argument and environment vectors, built before the fork so that the
// child does nothing between fork and exec that could allocate.
struct ChildImage {
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

ChildImage PrepareImage(const std::string& path, const std::vector<std::string>& args,
                        const ProgramEnvironment& added) {
  ChildImage image;
  image.strings.push_back(path);
  image.strings.insert(image.strings.end(), args.begin(), args.end());
  const std::size_t argc = image.strings.size();
  ProgramEnvironment entries{"TERM=dumb"};
  entries.insert(entries.end(), added.begin(), added.end());
  std::vector<std::string> environment = ChildEnvironment(entries);
  std::move(environment.begin(), environment.end(), std::back_inserter(image.strings));
  for (std::size_t i = 0; i < image.strings.size(); ++i) {
    (i < argc ? image.argv : image.envp).push_back(image.strings[i].data());
  }
  image.argv.push_back(nullptr);
  image.envp.push_back(nullptr);
  return image;
}

// In the child, after fork: the pty becomes its controlling terminal and its
// standard streams, the report pipe descriptor 3, every other descriptor
// closes, every signal goes back to its default. A failed exec reports
// errno through `error_pipe`.
[[noreturn]] void ExecChild(const ChildImage& image, int master, int slave, int error_pipe, int report) {
  close(master);
  // Both out of the way of the standard streams and of descriptor 3.
  error_pipe = fcntl(error_pipe, F_DUPFD_CLOEXEC, kReportDescriptor + 1);
  report = fcntl(report, F_DUPFD_CLOEXEC, kReportDescriptor + 1);
  if (login_tty(slave) == 0 && dup2(report, kReportDescriptor) == kReportDescriptor) {
    close_range(kReportDescriptor + 1, static_cast<unsigned>(error_pipe) - 1, 0);
    close_range(static_cast<unsigned>(error_pipe) + 1, ~0U, 0);
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(image.argv[0], image.argv.data(), image.envp.data());
  }
  const int error = errno;
  ssize_t ignored = write(error_pipe, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// The parent's side of a run: output to the console, keys to the child.
class ChildRelay {
 public:
  ChildRelay(Console& console, const TextWindow& window, int master, pid_t pid)
      : console_(console),
        window_(window),
        master_(master),
        pid_(pid),
        exit_fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))),
        shown_ms_(console.clock().NowMs()) {
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~ChildRelay() {
    if (exit_fd_ >= 0) close(exit_fd_);
  }
  ChildRelay(const ChildRelay&) = delete;
  ChildRelay& operator=(const ChildRelay&) = delete;

  // Relays until the child has exited and its output is drawn; gives its
  // exit status.
  int Run() {
    Show();  // what the job drew before the program started, which may print nothing for a while
    for (;;) {
      PassKeys();
      if (!exit_status_) Reap();
      if (!exit_status_) StopWhenDue();
      if (!output_open_) {
        if (exit_status_) break;
        WaitForExit();  // output closed early or before the exit was seen
        continue;
      }
      const bool drawn = DrawOutput(exit_status_ ? kDrainMs : kPollMs);
      if (!drawn && exit_status_) break;
    }
    console_.WriteTeletype(filter_.Finish(), window_);
    Show();
    return *exit_status_;
  }

  // True when the child was ended from the keyboard (two Ctrl-C).
  bool stopped() const { return terminated_at_.has_value(); }

 private:
  // After a second Ctrl-C, the child is ended in two steps, timed by the
  // console's clock.
  void StopWhenDue() {
    if (!stop_at_) return;
    const std::uint64_t now = console_.clock().NowMs();
    if (!terminated_at_ && now >= *stop_at_) {
      kill(-pid_, SIGTERM);
      kill(pid_, SIGTERM);
      terminated_at_ = now;
    } else if (terminated_at_ && !killed_ && now >= *terminated_at_ + kKillAfterMs) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      killed_ = true;
    }
  }

  // How long a look at the child may wait: while it is being stopped, the
  // waits go through the clock and the looks do not wait.
  int LookMs(int ms) {
    if (!stop_at_) return ms;
    console_.clock().SleepMs(ms);
    return 0;
  }

  void PassKeys() {
    while (std::optional<InputEvent> event = console_.backend().WaitInput(0)) {
      if (event->kind != InputEvent::Kind::kKey) continue;
      if (!event->key.extended() && event->key.code == kCtrlC && ++interrupts_ == 2) {
        stop_at_ = console_.clock().NowMs() + kStopAfterMs;
      }
      const std::string bytes = EncodeKey(event->key);
      if (bytes.empty()) continue;
      // A child that reads nothing while its input fills up loses keys.
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      (void)written;
    }
  }

  // Waits up to kPollMs for the child to end, and no longer than its end
  // where the kernel can tell it (a process descriptor becomes readable).
  void WaitForExit() {
    const int wait_ms = LookMs(kPollMs);
    if (exit_fd_ < 0) {
      poll(nullptr, 0, wait_ms);
      return;
    }
    pollfd fd{exit_fd_, POLLIN, 0};
    poll(&fd, 1, wait_ms);
  }

  void Reap() {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) exit_status_ = ExitStatusOf(status);
    if (r < 0 && errno != EINTR) exit_status_ = -1;  // reaped elsewhere: status unknown
  }

  // Waits up to wait_ms for output and draws it; false when none came.
  bool DrawOutput(int wait_ms) {
    pollfd fd{master_, POLLIN, 0};
    const int ready = poll(&fd, 1, exit_status_ ? wait_ms : LookMs(wait_ms));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) {
      if (unflushed_) Show();
      return false;
    }
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      console_.WriteTeletype(filter_.Feed(std::string_view(buffer, static_cast<std::size_t>(n))), window_);
      unflushed_ = true;
      if (console_.clock().NowMs() - shown_ms_ >= kShowEveryMs) Show();
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      output_open_ = false;  // EIO: no process holds the terminal any more
    }
    return true;
  }

  void Show() {
    console_.Flush();
    shown_ms_ = console_.clock().NowMs();
    unflushed_ = false;
  }

  Console& console_;
  const TextWindow window_;
  const int master_;
  const pid_t pid_;
  const int exit_fd_;  // readable once the child has ended; -1 where there is none
  ProgramOutputFilter filter_;
  std::optional<int> exit_status_;
  int interrupts_ = 0;                       // Ctrl-C typed so far
  std::optional<std::uint64_t> stop_at_;       // when a SIGTERM is due
  std::optional<std::uint64_t> terminated_at_;  // when it was sent
  bool killed_ = false;
  bool output_open_ = true;
  bool unflushed_ = false;
  std::uint64_t shown_ms_ = 0;
};

}  // namespace

ProgramRun RunOnTerminal(Console& console, const std::string& path, const std::vector<std::string>& args,
                         const TextWindow& window, const ProgramEnvironment& environment) {
  const ChildImage image = PrepareImage(path, args, environment);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(window.rows());
  size.ws_col = static_cast<unsigned short>(window.columns());
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) < 0) return {};
  fcntl(master, F_SETFD, FD_CLOEXEC);
  int error_pipe[2];
  int report_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) < 0) {
    close(master);
    close(slave);
    return {};
  }
  // Non-blocking at both ends: it is read once the child has ended, so a
  // child that writes more than the pipe holds is told so, not stopped.
  if (pipe2(report_pipe, O_CLOEXEC | O_NONBLOCK) < 0) {
    close(error_pipe[0]);
    close(error_pipe[1]);
    close(master);
    close(slave);
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) ExecChild(image, master, slave, error_pipe[1], report_pipe[1]);
  close(slave);
  close(error_pipe[1]);
  close(report_pipe[1]);
  int exec_error = 0;
  ssize_t n = -1;
  if (pid > 0) {
    while ((n = read(error_pipe[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
    }
  }
  close(error_pipe[0]);
  if (pid < 0 || n != 0) {  // no fork, or the exec failed (the pipe carried its errno)
    if (pid > 0) waitpid(pid, nullptr, 0);
    close(master);
    close(report_pipe[0]);
    return {};
  }
  signals::SetRunningChild(pid);
  ChildRelay relay(console, window, master, pid);
  const int status = relay.Run();
  signals::SetRunningChild(0);
  close(master);
  std::string report = ReadReport(report_pipe[0]);
  close(report_pipe[0]);
  return {true, status, std::move(report), relay.stopped()};
}

}  // namespace dovetrax
