// The narrow interfaces through which the program reaches the machine. The
// curses backend drives a real terminal; the headless backend scripts keys,
// runs a virtual clock and records tones for tests. One factory function
// (terminal_backend.h) chooses the real one.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc_keys.h"
#include "platform/screen_memory.h"

namespace dovetrax {

// The hardware cursor: position and the BIOS shape word. Bit 5 of the high
// byte (0x2000) switches the cursor off.
struct CursorState {
  int column = 1;
  int row = 1;
  std::uint16_t shape = 0x0607;
  bool visible() const { return (shape & 0x2000) == 0; }
};

constexpr std::uint16_t kHiddenCursorShape = 0x2000;
constexpr std::uint16_t kUnderlineCursorShape = 0x0607;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts a tone of `hz` lasting `ms`; the caller waits the duration.
  virtual void Tone(int hz, int ms) = 0;
  // The terminal's own bell, for a bell that an outside program prints.
  virtual void Bell() = 0;
};

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Waits up to timeout_ms (0: just look; negative: until something comes)
  // for the next key or click.
  virtual std::optional<InputEvent> WaitInput(int timeout_ms) = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows the screen memory and the cursor. Called when the program waits
  // for a key or pauses, and throttled in between.
  virtual void Present(const ScreenMemory& screen, const CursorState& cursor) = 0;
  // True when the display counts as monochrome (no colours, or NO_COLOR).
  virtual bool Monochrome() const = 0;
  // Gives the terminal back as it was found, then leaves `screen` standing
  // on the terminal's normal screen with the cursor at `cursor`.
  virtual void Close(const ScreenMemory& screen, const CursorState& cursor) = 0;
  // Hands back the cursor shape the terminal had at start.
  virtual std::uint16_t StartCursorShape() const { return kUnderlineCursorShape; }
};

class Backend : public Clock, public Speaker, public KeyInput, public Display {};

}  // namespace dovetrax
