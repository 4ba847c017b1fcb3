// The curses side of the keyboard and mouse: turns what ncurses reads into
// PC keys and clicks. ncurses decodes the keys its terminal description
// knows (keypad mode); an escape sequence it does not know arrives as ESC
// and its bytes, which key_decoder.h reads. A resize is handed to the
// display and gives no event; a button-1 press becomes a click on the
// screen cell under it, and one outside the 80x25 screen is dropped.
#pragma once

#include <optional>

#include "platform/curses_display.h"
#include "platform/pc_keys.h"

namespace dovetrax {

class CursesInput {
 public:
  explicit CursesInput(CursesDisplay& display) : display_(display) {}

  // The next key or click, waiting up to timeout_ms (0: just look).
  std::optional<InputEvent> Read(int timeout_ms);

 private:
  friend class CursesByteSource;
  struct Raw {
    int status;    // OK for a character, KEY_CODE_YES for a key code, ERR for none
    unsigned value;
  };
  Raw Next(int timeout_ms);
  std::optional<InputEvent> FromKeyCode(unsigned code);
  std::optional<InputEvent> FromMouse();

  CursesDisplay& display_;
  std::optional<Raw> pending_;  // read ahead while an escape sequence was looked at
};

}  // namespace dovetrax
