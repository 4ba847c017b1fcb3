/*
 * Keeps the console's cursor shape at the first hide and writes it back at the restore.
 */
#include "entry/cursor_control.h"

#include "platform/backend.h"

namespace dovetrax {

void CursorControl::HideCursor() {
  if (hidden_) return;
  hidden_ = true;
  // Read before the hidden shape is set, or the restore would bring that one back.
  saved_shape_ = ReadCursorShape();
  SetCursorShape(kHiddenCursorShape);
}

void CursorControl::RestoreCursor() {
  if (!hidden_) return;
  SetCursorShape(saved_shape_);
  hidden_ = false;
}

std::uint16_t CursorControl::ReadCursorShape() const { return console_.CursorShape(); }

void CursorControl::SetCursorShape(std::uint16_t shape) { console_.SetCursorShape(shape); }

}  // namespace dovetrax
