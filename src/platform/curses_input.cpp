#include "platform/curses_input.h"

#include "platform/curses_header.h"
#include "platform/key_decoder.h"

namespace dovetrax {

namespace {

// The longest pause between two bytes of one escape sequence. ncurses has
// already waited ESCDELAY after the ESC; this covers the rest of a sequence
// that it did not recognise.
constexpr int kSequenceByteWaitMs = 25;

struct CodeKey {
  int code;
  KeyPress key;
};

constexpr KeyPress Ext(std::uint8_t scan_code) { return KeyPress::Extended(scan_code); }

// ncurses key codes and their PC keys; the keypad's corners are the keys
// printed on them.
const CodeKey kKeyCodes[] = {
    {KEY_UP, Ext(scan::kUp)},       {KEY_DOWN, Ext(scan::kDown)},
    {KEY_LEFT, Ext(scan::kLeft)},   {KEY_RIGHT, Ext(scan::kRight)},
    {KEY_HOME, Ext(scan::kHome)},   {KEY_END, Ext(scan::kEnd)},
    {KEY_PPAGE, Ext(scan::kPgUp)},  {KEY_NPAGE, Ext(scan::kPgDn)},
    {KEY_IC, Ext(scan::kIns)},      {KEY_DC, Ext(scan::kDel)},
    {KEY_A1, Ext(scan::kHome)},     {KEY_A3, Ext(scan::kPgUp)},
    {KEY_C1, Ext(scan::kEnd)},      {KEY_C3, Ext(scan::kPgDn)},
    {KEY_FIND, Ext(scan::kHome)},   {KEY_SELECT, Ext(scan::kEnd)},
    {KEY_BTAB, Ext(scan::kShiftTab)},
    {KEY_BACKSPACE, KeyPress::Plain(key::kBackspace)},
    {KEY_ENTER, KeyPress::Plain(key::kEnter)},
};

}  // namespace

// The bytes after an ESC, for the decoder. A key code that ncurses did
// recognise ends the sequence and is kept for the next read.
class CursesByteSource : public ByteSource {
 public:
  explicit CursesByteSource(CursesInput& input) : input_(input) {}
  std::optional<std::uint8_t> Next(int wait_ms) override {
    CursesInput::Raw raw = input_.Next(wait_ms);
    if (raw.status == OK && raw.value < 128) return static_cast<std::uint8_t>(raw.value);
    if (raw.status != ERR) input_.pending_ = raw;
    return std::nullopt;
  }
  void PutBack(std::uint8_t byte) override { input_.pending_ = CursesInput::Raw{OK, byte}; }

 private:
  CursesInput& input_;
};

CursesInput::Raw CursesInput::Next(int timeout_ms) {
  if (pending_) {
    Raw raw = *pending_;
    pending_.reset();
    return raw;
  }
  wtimeout(stdscr, timeout_ms);
  wint_t value = 0;
  const int status = wget_wch(stdscr, &value);
  return Raw{status, static_cast<unsigned>(value)};
}

std::optional<InputEvent> CursesInput::Read(int timeout_ms) {
  const Raw raw = Next(timeout_ms);
  if (raw.status == KEY_CODE_YES) return FromKeyCode(raw.value);
  if (raw.status != OK) return std::nullopt;
  if (raw.value == key::kEsc) {
    CursesByteSource source(*this);
    std::optional<KeyPress> key = ReadEscapeSequence(source, kSequenceByteWaitMs);
    if (!key) return std::nullopt;
    return InputEvent::Key(*key);
  }
  std::optional<KeyPress> key = KeyForCharacter(static_cast<char32_t>(raw.value));
  if (!key) return std::nullopt;
  return InputEvent::Key(*key);
}

std::optional<InputEvent> CursesInput::FromKeyCode(unsigned code) {
  const int value = static_cast<int>(code);
  if (value == KEY_RESIZE) {
    display_.Relayout();
    return std::nullopt;
  }
  if (value == KEY_MOUSE) return FromMouse();
  if (value >= KEY_F(1) && value <= KEY_F(10)) return InputEvent::Key(Ext(scan::FunctionKey(value - KEY_F(0))));
  for (const CodeKey& row : kKeyCodes) {
    if (row.code == value) return InputEvent::Key(row.key);
  }
  return std::nullopt;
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
