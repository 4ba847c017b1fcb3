// Signals, for the terminal backend, the command line and the program
// runners.
//
// A termination signal from outside (SIGTERM, SIGHUP, SIGINT) only sets a
// flag. Restoring the terminal means calling ncurses, which is not safe
// inside a handler; the backend looks at the flag whenever it waits, sleeps
// or draws (its waits are cut into slices of at most 100 ms, and a running
// job draws every few tens of milliseconds), then restores the terminal,
// ends a running child program and exits with 128 + the signal. The command
// line looks at it between the steps of a job and while a program runs,
// ends the job in order and exits the same way.
//
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) cannot wait for that:
// its handler writes the terminal's reset bytes prepared at start and puts
// back the terminal modes found at start, both async-signal-safe, and then
// dies by the same signal.
//
// Every handler installed here keeps the one it replaced, and puts it back
// when it is taken away. On the command line a termination signal that was
// ignored at start (a run under nohup) stays ignored.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace dovetrax::signals {

// The termination and crash handlers, for the time the backend owns the
// terminal.
void InstallHandlers();
// 0, or the termination signal that has arrived.
int PendingTermination();

// What the crash handlers write to `fd` and the modes they restore there.
void ArmCrashReset(int fd, const termios& modes, std::string_view reset_bytes);
// The terminal is restored: the crash handlers no longer touch it.
void DisarmCrashReset();

// Every handler of this file put back as it was before it was installed.
void RestoreHandlers();

// For the command line: the termination handlers, and SIGPIPE ignored (a
// closed standard error stops the messages, not the job), for the life of
// the object; the handlers found are put back at its end.
class TerminationWatch {
 public:
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;
};

// The child program that runs now (0: none), so that an exit on a signal
// takes it along.
void SetRunningChild(pid_t pid);
// Ends the running child's process group (SIGTERM, then SIGKILL if it has
// not gone within a second) and reaps it.
void StopRunningChild();

}  // namespace dovetrax::signals
