// The headless backend that keeps what the user saw: the screen at each key
// or click the program took, at each tone and at the last pause, every
// change of the screen shown with its virtual time, the last screen shown
// that a test marked as wanted, and the screen at the close.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/screen_memory.h"

namespace dovetrax::testing {

struct Shown {
  std::uint64_t at_ms = 0;
  ScreenMemory screen;
  CursorState cursor;
};

class RecordingBackend : public HeadlessBackend {
 public:
  // The screen memory to take at keys, tones and pauses; until it is set,
  // the one last shown.
  void Watch(const ScreenMemory* screen) { watched_ = screen; }
  // The cursor shape the terminal had at the start (the headless default
  // when not set).
  void SetStartCursorShape(std::uint16_t shape) { start_cursor_shape_ = shape; }
  // Keeps the last screen shown for which `wanted` holds (marked()).
  void Mark(std::function<bool(const ScreenMemory&)> wanted) { wanted_ = std::move(wanted); }

  // The screen when event `index` (from 0) reached the program.
  const Shown& AtKey(std::size_t index) const { return at_key_.at(index); }
  std::size_t KeysRead() const { return at_key_.size(); }
  const std::vector<Shown>& at_key() const { return at_key_; }
  const std::vector<Shown>& at_tone() const { return at_tone_; }
  // Every change of the screen that was shown, in order.
  const std::vector<Shown>& shown() const { return shown_; }
  const std::optional<Shown>& paused() const { return paused_; }
  const std::optional<Shown>& marked() const { return marked_; }
  const ScreenMemory& final_screen() const { return final_screen_; }
  // Drops the pause and the marked screen kept so far.
  void Forget() {
    paused_.reset();
    marked_.reset();
  }

  std::uint16_t StartCursorShape() const override;
  std::optional<InputEvent> WaitInput(int timeout_ms) override;
  void Tone(int hz, int ms) override;
  void SleepMs(int ms) override;
  void Present(const ScreenMemory& screen, const CursorState& cursor) override;
  void Close(const ScreenMemory& screen, const CursorState& cursor) override;

 private:
  std::optional<Shown> Now();

  const ScreenMemory* watched_ = nullptr;
  const ScreenMemory* presented_ = nullptr;
  CursorState cursor_;
  std::optional<std::uint16_t> start_cursor_shape_;
  std::function<bool(const ScreenMemory&)> wanted_;
  std::vector<Shown> at_key_;
  std::vector<Shown> at_tone_;
  std::vector<Shown> shown_;
  std::optional<Shown> paused_;
  std::optional<Shown> marked_;
  ScreenMemory final_screen_;
};

}  // namespace dovetrax::testing
