/*
 * Replays scripted input against a virtual clock: events queue in call order, and WaitInput takes
 * them from the front, moving the clock that SleepMs also advances.
 */
#include "platform/headless_backend.h"

#include <algorithm>

namespace dovetrax {

void HeadlessBackend::Type(std::string_view text, std::uint64_t at_ms) {
  for (char c : text) Queue(InputEvent::Key(KeyPress::Plain(static_cast<std::uint8_t>(c))), at_ms);
}

void HeadlessBackend::Press(std::uint8_t code, std::uint64_t at_ms) {
  Queue(InputEvent::Key(KeyPress::Plain(code)), at_ms);
}

void HeadlessBackend::PressExtended(std::uint8_t scan, std::uint64_t at_ms) {
  Queue(InputEvent::Key(KeyPress::Extended(scan)), at_ms);
}

void HeadlessBackend::Click(int column, int row, std::uint64_t at_ms) {
  Queue(InputEvent::Click(column, row), at_ms);
}

void HeadlessBackend::SleepMs(int ms) {
  ++sleeps_;
  if (ms > 0) now_ms_ += static_cast<std::uint64_t>(ms);
}

std::optional<InputEvent> HeadlessBackend::WaitInput(int timeout_ms) {
  if (events_.empty()) {
    if (timeout_ms < 0) throw ScriptExhausted();
    now_ms_ += static_cast<std::uint64_t>(timeout_ms);
    return std::nullopt;
  }
  const Scripted& next = events_.front();
  // With the clock at 100 and a time-out of 300, an event at 500 is not due by 400: the clock
  // moves to 400 and the event stays queued.
  if (timeout_ms >= 0 && next.at_ms > now_ms_ + static_cast<std::uint64_t>(timeout_ms)) {
    now_ms_ += static_cast<std::uint64_t>(timeout_ms);
    return std::nullopt;
  }
  // An event already overdue leaves the clock as it is, so time does not run back.
  now_ms_ = std::max(now_ms_, next.at_ms);
  // Copied first, since pop_front destroys what next refers to.
  InputEvent e = next.event;
  events_.pop_front();
  return e;
}

void HeadlessBackend::Present(const ScreenMemory&, const CursorState& cursor) {
  ++presents_;
  last_cursor_ = cursor;
}

void HeadlessBackend::Close(const ScreenMemory&, const CursorState& cursor) {
  closed_ = true;
  last_cursor_ = cursor;
}

}  // namespace dovetrax
