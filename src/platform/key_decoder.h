// Terminal keys against PC keys, both ways. Terminals send an extended key
// as an escape sequence (ESC [ A for Up, ESC O P for F1, ESC [ 1 5 ~ for
// F5); these functions turn such bytes into scan codes, and turn a PC key
// back into the bytes a terminal would send, for a child program on a
// pseudo-terminal. All of it is pure: the bytes come from a ByteSource, and
// the one wait (Esc alone against the start of a sequence) is a time-out
// handed to that source. The curses input uses the decoder for sequences
// that ncurses does not know; the program runner uses the encoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"

namespace dovetrax {

namespace scan {
constexpr std::uint8_t kCtrlAt = 3;     // Ctrl+@ (NUL) arrives as 0, 3
constexpr std::uint8_t kShiftTab = 15;  // Shift+Tab arrives as 0, 15
}  // namespace scan

// The PC key of a typed character: ASCII is its code (DEL and BS both the
// Backspace 8, NUL the extended Ctrl+@), a character outside ASCII its code
// page 437 code; nothing for a character that has none.
std::optional<KeyPress> KeyForCharacter(char32_t ch);

// The outcome of looking at the bytes of an escape sequence.
struct Decoded {
  enum class Status {
    kKey,       // `key` is complete in the first `length` bytes
    kNeedMore,  // a sequence that has not ended yet
    kUnknown,   // a complete sequence of `length` bytes that means no PC key
  };
  Status status = Status::kNeedMore;
  KeyPress key;
  std::size_t length = 0;
  friend bool operator==(const Decoded&, const Decoded&) = default;
};

// `bytes` starts with ESC. ESC followed by a byte that starts no sequence is
// the Esc key alone (length 1), so that the byte is read as a key of its own.
Decoded DecodeEscapeSequence(std::string_view bytes);

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte, waiting up to wait_ms for it; nothing when none came.
  virtual std::optional<std::uint8_t> Next(int wait_ms) = 0;
  // Gives back the byte last returned; the next Next() returns it again.
  virtual void PutBack(std::uint8_t byte) = 0;
};

// ESC has been read. Reads the rest of a sequence from `source`, waiting up
// to wait_ms for each further byte: no byte in time means Esc alone; an
// unknown or broken sequence is swallowed whole and gives nothing.
std::optional<KeyPress> ReadEscapeSequence(ByteSource& source, int wait_ms);

// The bytes a terminal sends for `key`: Enter is CR, Backspace DEL, a code
// above 127 the UTF-8 form of its glyph, an extended key its xterm sequence.
// Empty for an extended key that has none.
std::string EncodeKey(KeyPress key);

}  // namespace dovetrax
