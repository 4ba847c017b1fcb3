// The machine's steady clock, for the command line, which has no terminal
// backend to time its waits: the mail filter's wait for the spool's lock
// goes through it, as every wait goes through a Clock.
#pragma once

#include "platform/backend.h"

namespace dovetrax {

class SystemClock : public Clock {
 public:
  std::uint64_t NowMs() override;
  void SleepMs(int ms) override;
};

}  // namespace dovetrax
