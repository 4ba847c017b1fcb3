/*
 * Reads the steady clock in milliseconds and sleeps through signal interruptions.
 */
#include "platform/system_clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace dovetrax {

std::uint64_t SystemClock::NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMs(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep leaves the unslept time in left, and the next turn sleeps that.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace dovetrax
