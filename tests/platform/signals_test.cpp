// The signal handlers put back what they found: the command line's watch
// and the full screen's handlers alike; a signal ignored at start (nohup)
// stays ignored on the command line; a termination signal only sets the
// flag the jobs look at.
#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace dovetrax {
namespace {

void Mine(int) {}

using Handler = void (*)(int);

Handler HandlerOf(int sig) {
  struct sigaction found {};
  sigaction(sig, nullptr, &found);
  return found.sa_handler;
}

// Sets the handlers for the test and puts the ones found back after it.
class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int sig : kSignals) saved_[sig] = std::signal(sig, Mine);
  }
  void TearDown() override {
    for (int sig : kSignals) std::signal(sig, saved_[sig]);
  }

  static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGSEGV};
  Handler saved_[NSIG] = {};
};

TEST_F(SignalsTest, TheCommandLinesWatchPutsBackTheHandlersItFound) {
  std::signal(SIGHUP, SIG_IGN);  // as under nohup
  {
    const signals::TerminationWatch watch;
    EXPECT_NE(HandlerOf(SIGTERM), &Mine);
    EXPECT_NE(HandlerOf(SIGINT), &Mine);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN);
    EXPECT_EQ(signals::PendingTermination(), 0);
    std::raise(SIGTERM);
    EXPECT_EQ(signals::PendingTermination(), SIGTERM);
    std::raise(SIGPIPE);  // ignored: the test goes on
  }
  EXPECT_EQ(HandlerOf(SIGTERM), &Mine);
  EXPECT_EQ(HandlerOf(SIGINT), &Mine);
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGPIPE), &Mine);
}

TEST_F(SignalsTest, TheFullScreensHandlersPutBackTheHandlersTheyFound) {
  signals::InstallHandlers();
  EXPECT_NE(HandlerOf(SIGTERM), &Mine);
  EXPECT_NE(HandlerOf(SIGSEGV), &Mine);
  signals::RestoreHandlers();
  EXPECT_EQ(HandlerOf(SIGTERM), &Mine);
  EXPECT_EQ(HandlerOf(SIGSEGV), &Mine);
}

}  // namespace
}  // namespace dovetrax
