#include "platform/signals.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace dovetrax::signals {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t g_pending_termination = 0;

// The crash reset, written once at start and only read by the handler.
volatile std::sig_atomic_t g_crash_reset_armed = 0;
int g_crash_fd = -1;
termios g_crash_modes{};
char g_crash_bytes[512];
std::size_t g_crash_length = 0;

pid_t g_running_child = 0;

// The handler each signal had before this file installed its own.
struct Replaced {
  bool held = false;
  struct sigaction action {};
};
Replaced g_replaced[NSIG];

void OnTermination(int sig) { g_pending_termination = sig; }

void OnCrash(int sig) {
  if (g_crash_reset_armed) {
    g_crash_reset_armed = 0;
    std::size_t done = 0;
    while (done < g_crash_length) {
      ssize_t n = write(g_crash_fd, g_crash_bytes + done, g_crash_length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    tcsetattr(g_crash_fd, TCSANOW, &g_crash_modes);
  }
  // The handler found at start decides what the crash does now.
  if (g_replaced[sig].held) {
    sigaction(sig, &g_replaced[sig].action, nullptr);
    g_replaced[sig].held = false;
  } else {
    std::signal(sig, SIG_DFL);
  }
  std::raise(sig);
}

// Installs `handler` for `sig`, keeping the handler it replaces. A
// termination signal that is ignored stays ignored.
void Install(int sig, void (*handler)(int), bool keep_ignored) {
  // The handler in force is read straight into the slot while the slot is
  // free, so the first one found is the one kept.
  Replaced& slot = g_replaced[sig];
  struct sigaction found {};
  struct sigaction* into = slot.held ? &found : &slot.action;
  if (sigaction(sig, nullptr, into) != 0) return;
  if (keep_ignored && into->sa_handler == SIG_IGN) return;
  slot.held = true;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in progress returns early and sees the flag.
  action.sa_flags = 0;
  sigaction(sig, &action, nullptr);
}

void PutBack(int sig) {
  if (!g_replaced[sig].held) return;
  sigaction(sig, &g_replaced[sig].action, nullptr);
  g_replaced[sig].held = false;
}

bool Reaped(pid_t pid) {
  int status = 0;
  pid_t r = waitpid(pid, &status, WNOHANG);
  return r == pid || (r < 0 && errno == ECHILD);
}

}  // namespace

void InstallHandlers() {
  g_pending_termination = 0;
  for (int sig : kTerminationSignals) Install(sig, OnTermination, false);
  for (int sig : kCrashSignals) Install(sig, OnCrash, false);
}

int PendingTermination() { return g_pending_termination; }

void ArmCrashReset(int fd, const termios& modes, std::string_view reset_bytes) {
  g_crash_reset_armed = 0;
  g_crash_fd = fd;
  g_crash_modes = modes;
  g_crash_length = std::min(reset_bytes.size(), sizeof g_crash_bytes);
  std::copy_n(reset_bytes.data(), g_crash_length, g_crash_bytes);
  g_crash_reset_armed = 1;
}

void DisarmCrashReset() { g_crash_reset_armed = 0; }

void RestoreHandlers() {
  for (int sig : kTerminationSignals) PutBack(sig);
  for (int sig : kCrashSignals) PutBack(sig);
  PutBack(SIGPIPE);
}

TerminationWatch::TerminationWatch() {
  g_pending_termination = 0;
  for (int sig : kTerminationSignals) Install(sig, OnTermination, true);
  Install(SIGPIPE, SIG_IGN, false);
}

TerminationWatch::~TerminationWatch() {
  for (int sig : kTerminationSignals) PutBack(sig);
  PutBack(SIGPIPE);
}

void SetRunningChild(pid_t pid) { g_running_child = pid; }

void StopRunningChild() {
  const pid_t pid = g_running_child;
  if (pid <= 0) return;
  g_running_child = 0;
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  const timespec tick{0, 10'000'000};
  for (int i = 0; i < 100; ++i) {
    if (Reaped(pid)) return;
    nanosleep(&tick, nullptr);
  }
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace dovetrax::signals
