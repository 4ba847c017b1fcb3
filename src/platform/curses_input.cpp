#include "platform/curses_input.h"

#include <poll.h>
#include <unistd.h>

#include "platform/curses_header.h"
#include "platform/key_decoder.h"

namespace dovetrax {

namespace {

// The longest pause between two bytes of one key. ncurses has already
// waited ESCDELAY after an ESC; this covers the rest of a sequence and the
// rest of a UTF-8 character.
constexpr int kSequenceByteWaitMs = 25;
// ncurses numbers the keys of a terminal description's extended
// capabilities from KEY_MAX up; this is well past any description's count.
constexpr int kLastKeyCode = KEY_MAX + 2048;

bool IsByte(int value) { return value >= 0 && value <= 0xFF; }

}  // namespace

// The bytes after an ESC or a UTF-8 lead, for the decoder. A key code ends
// the sequence and is kept for the next read.
class CursesByteSource : public ByteSource {
 public:
  explicit CursesByteSource(CursesInput& input) : input_(input) {}
  std::optional<std::uint8_t> Next(int wait_ms) override {
    const int value = input_.Next(wait_ms);
    if (IsByte(value)) return static_cast<std::uint8_t>(value);
    if (value != ERR) input_.pending_ = value;
    return std::nullopt;
  }
  void PutBack(std::uint8_t byte) override { input_.pending_ = byte; }

 private:
  CursesInput& input_;
};

void CursesInput::KeepOnlyTheMouseKeyCode() {
  for (int code = KEY_MIN; code <= kLastKeyCode; ++code) {
    if (code != KEY_MOUSE) keyok(code, FALSE);
  }
}

int CursesInput::Next(int timeout_ms) {
  if (pending_) {
    const int value = *pending_;
    pending_.reset();
    return value;
  }
  wtimeout(stdscr, timeout_ms);
  int value = wgetch(stdscr);
  if (value == ERR && !ended_ && InputEnded()) {
    // Input came just after the wait: take it.
    wtimeout(stdscr, 0);
    value = wgetch(stdscr);
    if (value == ERR && InputEnded()) ended_ = true;
  }
  return value;
}

// After a read that gave nothing: the input still says it can be read (or
// has hung up), so what is there is the end of the file or an error.
bool CursesInput::InputEnded() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::optional<InputEvent> CursesInput::Read(int timeout_ms) {
  const int value = Next(timeout_ms);
  if (value == ERR) return std::nullopt;
  if (!IsByte(value)) return FromKeyCode(value);
  CursesByteSource source(*this);
  return InputEvent::Key(ReadTerminalKey(source, static_cast<std::uint8_t>(value), kSequenceByteWaitMs));
}

std::optional<InputEvent> CursesInput::FromKeyCode(int code) {
  if (code == KEY_RESIZE) {
    display_.Relayout();
    return std::nullopt;
  }
  if (code == KEY_MOUSE) return FromMouse();
  return InputEvent::Key(kUnknownKey);
}

std::optional<InputEvent> CursesInput::FromMouse() {
  MEVENT event;
  if (getmouse(&event) != OK) return std::nullopt;
  if ((event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) return std::nullopt;
  int column = 0;
  int row = 0;
  if (!display_.ToScreen(event.x, event.y, column, row)) return std::nullopt;
  return InputEvent::Click(column, row);
}

}  // namespace dovetrax
