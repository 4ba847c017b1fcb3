// Waits that a key ends, in pauses of 100 ms on the console's clock.
#include "kit/kit.h"

namespace dovetrax {

namespace {
constexpr int kPauseMs = 100;
}  // namespace

void Kit::WaitKey(int ms) {
  const int pauses = ms / kPauseMs - 1;
  for (int i = 0; i < pauses; ++i) {
    console().Delay(kPauseMs);
    if (console().KeyPressed()) {
      // The kit's read takes an extended key whole.
      console().ReadEvent();
      return;
    }
  }
}

}  // namespace dovetrax
