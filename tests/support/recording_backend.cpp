/*
 * Passes each call on to the headless backend and takes a snapshot before or after it. Present
 * keeps the address of the screen it was given; Now copies from the watched screen, or else from
 * that address, so the screen must still exist at later keys, tones and pauses.
 */
#include "support/recording_backend.h"

namespace dovetrax::testing {

std::optional<Shown> RecordingBackend::Now() {
  const ScreenMemory* screen = watched_ != nullptr ? watched_ : presented_;
  if (screen == nullptr) return std::nullopt;
  return Shown{NowMs(), *screen, cursor_};
}

std::uint16_t RecordingBackend::StartCursorShape() const {
  return start_cursor_shape_ ? *start_cursor_shape_ : HeadlessBackend::StartCursorShape();
}

std::optional<InputEvent> RecordingBackend::WaitInput(int timeout_ms) {
  std::optional<InputEvent> event = HeadlessBackend::WaitInput(timeout_ms);
  if (event) {
    if (std::optional<Shown> now = Now()) at_key_.push_back(*now);
  }
  return event;
}

void RecordingBackend::Tone(int hz, int ms) {
  HeadlessBackend::Tone(hz, ms);
  if (std::optional<Shown> now = Now()) at_tone_.push_back(*now);
}

void RecordingBackend::SleepMs(int ms) {
  // Taken before the base call, so the time kept is from before the sleep.
  if (std::optional<Shown> now = Now()) paused_ = *now;
  HeadlessBackend::SleepMs(ms);
}

void RecordingBackend::Present(const ScreenMemory& screen, const CursorState& cursor) {
  HeadlessBackend::Present(screen, cursor);
  presented_ = &screen;
  cursor_ = cursor;
  // Compares screens alone: a Present that changes just the cursor adds no entry.
  if (shown_.empty() || !(shown_.back().screen == screen)) shown_.push_back({NowMs(), screen, cursor});
  if (wanted_ && wanted_(screen)) marked_ = Shown{NowMs(), screen, cursor};
}

void RecordingBackend::Close(const ScreenMemory& screen, const CursorState& cursor) {
  HeadlessBackend::Close(screen, cursor);
  final_screen_ = screen;
}

}  // namespace dovetrax::testing
