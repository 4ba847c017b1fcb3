// Test helper: runs a program with SIGHUP blocked, so that a terminal that
// goes away is noticed only by what reading it gives.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  sigset_t hangup;
  sigemptyset(&hangup);
  sigaddset(&hangup, SIGHUP);
  sigprocmask(SIG_BLOCK, &hangup, nullptr);
  execv(argv[1], argv + 1);
  std::perror("execv");
  return 127;
}
