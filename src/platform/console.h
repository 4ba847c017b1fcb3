// The console: cursor position and shape, the current text attribute, writes
// at the cursor, the plain key read and the millisecond delay. Writes wrap
// past column 80 onto the next row and scroll the whole screen past row 25,
// as the PC console does. The text window is always the whole screen.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/screen_memory.h"

namespace dovetrax {

// The rectangle of the screen that an outside program's output is kept in
// (columns left..right, rows top..bottom): its lines wrap at the right
// column back to the left one and scroll inside it, so nothing around it
// is written. The whole screen unless told otherwise.
struct TextWindow {
  int left = 1;
  int top = 1;
  int right = kScreenColumns;
  int bottom = kScreenRows;
  // A line that ends on the bottom row scrolls the window only when more
  // comes, so a window of a few rows shows as much as it can of the last
  // lines rather than an empty row after them. The whole screen scrolls at
  // once, as the PC console does.
  bool hold_last_line = false;
  int columns() const { return right - left + 1; }
  int rows() const { return bottom - top + 1; }
  bool Holds(int column, int row) const { return column >= left && column <= right && row >= top && row <= bottom; }
};

class Console {
 public:
  Console(ScreenMemory& screen, Backend& backend);

  ScreenMemory& screen() { return screen_; }
  Backend& backend() { return backend_; }
  Clock& clock() { return backend_; }

  void GotoXY(int column, int row);
  int WhereX() const { return cursor_.column; }
  int WhereY() const { return cursor_.row; }
  std::uint16_t CursorShape() const { return cursor_.shape; }
  void SetCursorShape(std::uint16_t shape) { cursor_.shape = shape; }
  const CursorState& cursor() const { return cursor_; }

  std::uint8_t TextAttr() const { return attribute_; }
  void SetTextAttr(std::uint8_t attribute) { attribute_ = attribute; }

  // Every byte is a glyph (code page 437): control codes are drawn, never
  // obeyed.
  void Write(std::string_view text);
  void Write(char c);
  // Teletype rules for an outside program's output, inside `window`: CR
  // goes to its left column, LF down a row, backspace back a column, tab to
  // the next stop eight columns apart from its left column, bell to the
  // terminal; every other byte is a glyph. Past the right column a line goes
  // on at the left one of the next row; past the bottom row the window's
  // rows scroll up. A cursor outside the window starts at its top left.
  void WriteTeletype(std::string_view bytes, const TextWindow& window = TextWindow{});
  void ClearScreen();

  // Plain key read: a plain key's code, or 0 and then the scan code of an
  // extended key. Mouse clicks are skipped.
  std::uint8_t ReadKey();
  bool KeyPressed();
  // The kit's read: a plain key's code or 128 + scan code; a click comes
  // through as it is. An unread second code of ReadKey comes first.
  InputEvent ReadEvent();

  void Delay(int ms);
  // Sounds a tone and returns when it has ended.
  void Tone(int hz, int ms);

  // Shows the screen now; Touch() shows it when the last update is a few
  // tens of milliseconds old, so a field written per line costs no terminal
  // update per line.
  void Flush();
  void Touch();

 private:
  void Advance();
  void TeletypeGlyph(char c, const TextWindow& window);
  void TeletypeLineFeed(const TextWindow& window);
  void TeletypeScroll(const TextWindow& window);
  std::optional<InputEvent> NextEvent(int timeout_ms);

  ScreenMemory& screen_;
  Backend& backend_;
  CursorState cursor_;
  std::uint8_t attribute_ = 7;
  std::optional<std::uint8_t> pending_scan_;
  std::deque<InputEvent> unread_;
  std::uint64_t last_flush_ms_ = 0;
  // A line feed on a window's bottom row that has not scrolled it yet.
  bool line_held_ = false;
  unsigned touches_ = 0;
};

}  // namespace dovetrax
