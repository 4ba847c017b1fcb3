// The backend of a real terminal: ncursesw over the program's standard
// input and output. It brings together the display (curses_display.h), the
// keys and clicks (curses_input.h), a steady clock and the terminal bell,
// and it gives the terminal back as it was found on every way out: Close,
// a termination signal (signals.h), an exit or an uncaught exception, and
// (through the crash handlers) a crash.
#pragma once

#include <deque>
#include <memory>

#include "platform/backend.h"
#include "platform/curses_display.h"
#include "platform/curses_input.h"

namespace dovetrax {

class CursesBackend final : public Backend {
 public:
  CursesBackend();
  ~CursesBackend() override;
  CursesBackend(const CursesBackend&) = delete;
  CursesBackend& operator=(const CursesBackend&) = delete;

  std::uint64_t NowMs() override;
  void SleepMs(int ms) override;
  void Tone(int hz, int ms) override;
  void Bell() override;
  std::optional<InputEvent> WaitInput(int timeout_ms) override;
  void Present(const ScreenMemory& screen, const CursorState& cursor) override;
  bool Monochrome() const override { return display_->depth() == ColourDepth::kMonochrome; }
  void Close(const ScreenMemory& screen, const CursorState& cursor) override;

  // Gives the terminal back (normal screen, cursor shown, modes as found).
  // Safe to call more than once.
  void Restore();

 private:
  void CheckTermination();
  std::optional<InputEvent> ReadSliced(int timeout_ms);

  std::unique_ptr<CursesDisplay> display_;
  std::unique_ptr<CursesInput> input_;
  std::deque<InputEvent> early_;  // keys that came while the program slept
  bool restored_ = false;
  int columns_ = 0;  // the terminal's size when it was given back
  int lines_ = 0;
};

}  // namespace dovetrax
