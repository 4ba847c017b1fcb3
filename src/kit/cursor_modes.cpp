#include "kit/kit.h"

namespace dovetrax {

void Kit::MoveCursor(int x, int y) { console().GotoXY(x, y); }

void Kit::CursorOff() { console().SetCursorShape(kHiddenCursorShape); }

void Kit::CursorOn() { console().SetCursorShape(kUnderlineCursorShape); }

// The screen mode never changes here; only the cursor shape needs giving back.
void Kit::RestoreStartMode() { console().SetCursorShape(start_cursor_shape_); }

}  // namespace dovetrax
