/*
 * Draws text into the screen memory at a cursor and reads keys and clicks from the backend. Writes
 * change only the memory and the cursor; Flush presents both, and Touch decides after a text write
 * whether a Flush is due. Reads that may wait and delays flush first, so the user sees the current
 * screen. Plain writes wrap over the whole screen, while teletype writes stay in a window and
 * share the held line feed with GotoXY.
 */
#include "platform/console.h"

namespace dovetrax {

namespace {
constexpr std::uint64_t kFlushIntervalMs = 40;
// Reading the clock on every write would cost more than the write itself;
// look at it every so many writes.
constexpr unsigned kTouchesPerClockRead = 64;
}  // namespace

Console::Console(ScreenMemory& screen, Backend& backend) : screen_(screen), backend_(backend) {
  cursor_.shape = backend.StartCursorShape();
}

// A position off the screen changes nothing. A valid move also forgets a held line feed, so the
// next glyph lands at the new place without a scroll.
void Console::GotoXY(int column, int row) {
  if (!ScreenMemory::OnScreen(column, row)) return;
  line_held_ = false;
  cursor_.column = column;
  cursor_.row = row;
}

void Console::Advance() {
  if (++cursor_.column > kScreenColumns) {
    cursor_.column = 1;
    if (++cursor_.row > kScreenRows) {
      screen_.ScrollUp(attribute_);
      cursor_.row = kScreenRows;
    }
  }
}

void Console::Write(char c) {
  screen_.Put(cursor_.column, cursor_.row, Cell{static_cast<std::uint8_t>(c), attribute_});
  Advance();
}

void Console::Write(std::string_view text) {
  for (char c : text) Write(c);
  Touch();
}

void Console::TeletypeScroll(const TextWindow& window) {
  if (window.rows() == kScreenRows && window.columns() == kScreenColumns) {
    screen_.ScrollUp(attribute_);
  } else {
    screen_.ScrollUp(attribute_, window.left, window.top, window.right, window.bottom);
  }
}

// With hold_last_line, a feed on the bottom row is only noted. The next feed or glyph pays for it
// with one scroll, so two feeds in a row there scroll once and leave the second held.
void Console::TeletypeLineFeed(const TextWindow& window) {
  if (line_held_) TeletypeScroll(window);  // the line held before this one
  line_held_ = false;
  if (++cursor_.row <= window.bottom) return;
  cursor_.row = window.bottom;
  if (window.hold_last_line) {
    line_held_ = true;
  } else {
    TeletypeScroll(window);
  }
}

void Console::TeletypeGlyph(char c, const TextWindow& window) {
  if (line_held_) {
    TeletypeScroll(window);
    line_held_ = false;
  }
  screen_.Put(cursor_.column, cursor_.row, Cell{static_cast<std::uint8_t>(c), attribute_});
  if (++cursor_.column <= window.right) return;
  cursor_.column = window.left;
  TeletypeLineFeed(window);
}

void Console::WriteTeletype(std::string_view bytes, const TextWindow& window) {
  if (!window.Holds(cursor_.column, cursor_.row)) {
    cursor_.column = window.left;
    cursor_.row = window.top;
    line_held_ = false;
  }
  for (char c : bytes) {
    switch (c) {
      case '\r':
        cursor_.column = window.left;
        break;
      case '\n':
        TeletypeLineFeed(window);
        break;
      case '\b':
        if (cursor_.column > window.left) --cursor_.column;
        break;
      case '\t':
        // At least one blank is written, so a tab on a stop goes on to the next: with left 1,
        // column 3 takes six blanks to column 9. A wrap at the right column also ends it, since
        // the left column is itself a stop.
        do TeletypeGlyph(' ', window);
        while ((cursor_.column - window.left) % 8 != 0);
        break;
      case '\a':
        backend_.Bell();
        break;
      default:
        TeletypeGlyph(c, window);
    }
  }
  Touch();
}

void Console::ClearScreen() {
  screen_.Fill(Cell{' ', attribute_});
  cursor_.column = 1;
  cursor_.row = 1;
}

std::optional<InputEvent> Console::NextEvent(int timeout_ms) {
  if (!unread_.empty()) {
    InputEvent e = unread_.front();
    unread_.pop_front();
    return e;
  }
  return backend_.WaitInput(timeout_ms);
}

std::uint8_t Console::ReadKey() {
  if (pending_scan_) {
    std::uint8_t s = *pending_scan_;
    pending_scan_.reset();
    return s;
  }
  Flush();
  for (;;) {
    std::optional<InputEvent> e = NextEvent(-1);
    if (!e || e->kind != InputEvent::Kind::kKey) continue;
    // An extended key takes two calls: this one returns its code, and the next hands out the scan
    // code before anything else is read.
    if (e->key.extended()) pending_scan_ = e->key.scan;
    return e->key.code;
  }
}

bool Console::KeyPressed() {
  if (pending_scan_) return true;
  Flush();
  for (;;) {
    std::optional<InputEvent> e = NextEvent(0);
    if (!e) return false;
    if (e->kind == InputEvent::Kind::kKey) {
      // The key goes back to the front, so the next read still gets it first. Clicks met before it
      // are dropped.
      unread_.push_front(*e);
      return true;
    }
  }
}

InputEvent Console::ReadEvent() {
  if (pending_scan_) {
    std::uint8_t s = *pending_scan_;
    pending_scan_.reset();
    return InputEvent::Key(KeyPress::Extended(s));
  }
  Flush();
  for (;;) {
    if (std::optional<InputEvent> e = NextEvent(-1)) return *e;
  }
}

void Console::Delay(int ms) {
  Flush();
  if (ms > 0) backend_.SleepMs(ms);
}

void Console::Tone(int hz, int ms) {
  backend_.Tone(hz, ms);
  Delay(ms);
}

void Console::Flush() {
  backend_.Present(screen_, cursor_);
  last_flush_ms_ = backend_.NowMs();
  touches_ = 0;
}

void Console::Touch() {
  // The count goes by calls, so a long text weighs as much as a short one, and up to 63 calls may
  // pass without a look at the clock.
  if (++touches_ < kTouchesPerClockRead) return;
  touches_ = 0;
  if (backend_.NowMs() - last_flush_ms_ >= kFlushIntervalMs) Flush();
}

}  // namespace dovetrax
