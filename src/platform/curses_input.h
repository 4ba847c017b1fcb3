// The curses side of the keyboard and mouse: turns what ncurses reads into
// PC keys and clicks. ncurses recognises the mouse alone; every other
// sequence comes through as its bytes, which key_decoder.h reads, and so do
// the UTF-8 bytes of a character outside ASCII, whatever the locale. A
// resize is handed to the display and gives no event; a button-1 press
// becomes a click on the screen cell under it, and one outside the 80x25
// screen is dropped.
#pragma once

#include <optional>

#include "platform/curses_display.h"
#include "platform/pc_keys.h"

namespace dovetrax {

class CursesInput {
 public:
  explicit CursesInput(CursesDisplay& display) : display_(display) {}

  // Leaves ncurses only the mouse to recognise (see above).
  static void KeepOnlyTheMouseKeyCode();

  // The next key or click, waiting up to timeout_ms (0: just look).
  std::optional<InputEvent> Read(int timeout_ms);
  // True once the input has ended (end of file, or EIO after a hangup):
  // every read from then on returns at once with nothing, so a caller that
  // waits for a key must stop waiting.
  bool ended() const { return ended_; }

 private:
  friend class CursesByteSource;
  // A byte (0..255), a key code of ncurses (KEY_MOUSE, KEY_RESIZE), or ERR.
  int Next(int timeout_ms);
  bool InputEnded();
  std::optional<InputEvent> FromKeyCode(int code);
  std::optional<InputEvent> FromMouse();

  CursesDisplay& display_;
  std::optional<int> pending_;  // read ahead while a sequence was looked at
  bool ended_ = false;
};

}  // namespace dovetrax
