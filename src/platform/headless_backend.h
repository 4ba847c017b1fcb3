// The headless backend for tests: keys and clicks come from a script, time
// is virtual and passes only when the program waits, tones and bells are
// recorded, and the screen is read straight from screen memory. Reading
// past the end of the script throws ScriptExhausted, so a test that forgets
// a key fails instead of hanging.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace dovetrax {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("headless key script exhausted") {}
};

struct RecordedTone {
  int hz;
  int ms;
  friend bool operator==(const RecordedTone&, const RecordedTone&) = default;
};

class HeadlessBackend : public Backend {
 public:
  // Script: each event becomes available at the virtual time given (by
  // default at once). Typing text queues its characters as plain keys.
  void Type(std::string_view text, std::uint64_t at_ms = 0);
  void Press(std::uint8_t code, std::uint64_t at_ms = 0);  // a plain key
  void PressExtended(std::uint8_t scan, std::uint64_t at_ms = 0);
  void Click(int column, int row, std::uint64_t at_ms = 0);
  std::size_t PendingEvents() const { return events_.size(); }

  void SetMonochrome(bool monochrome) { monochrome_ = monochrome; }
  const std::vector<RecordedTone>& tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }
  int bells() const { return bells_; }
  std::uint64_t sleeps() const { return sleeps_; }
  int presents() const { return presents_; }
  bool closed() const { return closed_; }
  const CursorState& last_cursor() const { return last_cursor_; }

  std::uint64_t NowMs() override { return now_ms_; }
  void SleepMs(int ms) override;
  void Tone(int hz, int ms) override { tones_.push_back({hz, ms}); }
  void Bell() override { ++bells_; }
  std::optional<InputEvent> WaitInput(int timeout_ms) override;
  void Present(const ScreenMemory&, const CursorState& cursor) override;
  bool Monochrome() const override { return monochrome_; }
  void Close(const ScreenMemory&, const CursorState& cursor) override;

 private:
  struct Scripted {
    std::uint64_t at_ms;
    InputEvent event;
  };
  void Queue(InputEvent event, std::uint64_t at_ms) { events_.push_back({at_ms, event}); }

  std::deque<Scripted> events_;
  std::vector<RecordedTone> tones_;
  std::uint64_t now_ms_ = 0;
  std::uint64_t sleeps_ = 0;
  int presents_ = 0;
  int bells_ = 0;
  bool monochrome_ = false;
  bool closed_ = false;
  CursorState last_cursor_;
};

}  // namespace dovetrax
