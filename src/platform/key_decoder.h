// Terminal keys against PC keys, both ways. Terminals send an extended key
// as an escape sequence (ESC [ A for Up, ESC O P for F1, ESC [ 1 5 ~ for
// F5, ESC [ 1 ; 5 A for Ctrl+Up), Alt with a key as ESC and that key, and a
// character outside ASCII as its UTF-8 bytes; these functions turn such bytes
// into what the PC's keyboard BIOS gives for the same key: a character code,
// or an extended key's scan code (Ctrl+Up 141, Alt+X 45, F12 134). A
// sequence that stands for no PC key becomes the one unknown extended key,
// so that it is answered like any other extended key and none of its bytes
// is left to be read as a key of its own. The functions also turn a PC key
// back into the bytes a terminal would send, for a child program on a
// pseudo-terminal. All of it is pure: the bytes come from a ByteSource, and
// the one wait (Esc alone against the start of a sequence) is a time-out
// handed to that source. The curses input reads every key through here; the
// program runner uses the encoder.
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

constexpr KeyPress kUnknownKey = KeyPress::Extended(scan::kUnknown);

// The PC key of a typed character: ASCII is its code (DEL and BS both the
// Backspace 8, NUL the extended Ctrl+@), a character outside ASCII its code
// page 437 code; nothing for a character that has none.
std::optional<KeyPress> KeyForCharacter(char32_t ch);

// What the BIOS gives for Alt with the key that types `ch` (the US layout:
// Alt+a and Alt+A are both 30, Alt+! is Alt+1): an extended key, Space
// itself, or nothing for a character no key with Alt gives.
std::optional<KeyPress> AltKeyFor(std::uint8_t ch);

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

// `bytes` starts with ESC. ESC ESC is the Esc key alone (length 1), so that
// the second ESC begins a key of its own; ESC and any other key is Alt with
// that key.
Decoded DecodeEscapeSequence(std::string_view bytes);

// The key of a sequence whose next byte did not come in time: ESC alone is
// Esc; ESC O and ESC [ are Alt+O and Alt+[ (the terminal sends them so);
// any other beginning is the unknown key.
KeyPress SequenceCutShort(std::string_view bytes);

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte, waiting up to wait_ms for it; nothing when none came.
  virtual std::optional<std::uint8_t> Next(int wait_ms) = 0;
  // Gives back the byte last returned; the next Next() returns it again.
  virtual void PutBack(std::uint8_t byte) = 0;
};

// ESC has been read. Reads the rest of a sequence from `source`, waiting up
// to wait_ms for each further byte; a sequence that stops coming ends as
// SequenceCutShort says. An unknown or broken sequence is swallowed whole;
// only a byte that broke it off is left to be read.
KeyPress ReadEscapeSequence(ByteSource& source, int wait_ms);

// `lead`, a byte outside ASCII, has been read. Reads the rest of its UTF-8
// character, waiting up to wait_ms for each byte: the character's code page
// 437 key, or the unknown key for a character without one and for bytes
// that are no UTF-8 (another code page's, an overlong form), taken as far
// as they could have formed a character.
KeyPress ReadCharacterKey(ByteSource& source, std::uint8_t lead, int wait_ms);

// `first` has been read: the key it begins, with the rest of its bytes
// read as above (ESC a sequence, a byte outside ASCII a UTF-8 character).
KeyPress ReadTerminalKey(ByteSource& source, std::uint8_t first, int wait_ms);

// The bytes a terminal sends for `key`: Enter is CR, Backspace DEL, a code
// above 127 the UTF-8 form of its glyph, an extended key its xterm sequence.
// Empty for an extended key that has none.
std::string EncodeKey(KeyPress key);

}  // namespace dovetrax
