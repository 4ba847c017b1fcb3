// Turns what a child program writes to its terminal into bytes for the
// console's teletype: UTF-8 becomes code page 437 through utf8.h (the
// replacement glyph for an invalid form or a character without a glyph),
// escape sequences (CSI, OSC and the other string commands,
// two- and three-byte ESC commands) are dropped, and of the control codes
// only those the teletype obeys pass: CR, LF, backspace, tab and bell.
// Sequences may be split anywhere between two calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dovetrax {

class ProgramOutputFilter {
 public:
  // The code page 437 bytes for `bytes`, as far as they are complete; the
  // start of an unfinished sequence is kept for the next call.
  std::string Feed(std::string_view bytes);
  // The output has ended: a character cut short shows as the replacement
  // glyph; an unfinished escape sequence is dropped.
  std::string Finish();

 private:
  enum class State {
    kText,
    kEscape,            // ESC read
    kEscapeCommand,     // ESC and an intermediate byte (ESC ( B) read
    kControlSequence,   // ESC [ read
    kCommandString,     // ESC ] (or ESC P, X, ^, _) read: up to BEL or ESC
  };

  void Text(std::uint8_t byte, std::string& out);
  void Utf8(std::uint8_t byte, std::string& out);
  void FlushBrokenUtf8(std::string& out);
  void Escape(std::uint8_t byte, std::string& out);
  void ControlSequence(std::uint8_t byte, std::string& out);
  void CommandString(std::uint8_t byte);
  void Control(std::uint8_t byte, std::string& out);

  State state_ = State::kText;
  std::string utf8_;  // the bytes of a character outside ASCII read so far
};

}  // namespace dovetrax
