// Hides the hardware cursor and brings back the shape it had. A flag, not a
// count: any number of HideCursor calls keep the shape from before the first,
// one RestoreCursor brings it back, and a RestoreCursor without an earlier
// HideCursor changes nothing.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace dovetrax {

class CursorControl {
 public:
  explicit CursorControl(Console& console) : console_(console) {}

  void HideCursor();
  void RestoreCursor();
  bool hidden() const { return hidden_; }

 private:
  std::uint16_t ReadCursorShape() const;
  void SetCursorShape(std::uint16_t shape);

  Console& console_;
  bool hidden_ = false;
  std::uint16_t saved_shape_ = 0;
};

}  // namespace dovetrax
