// The machine as the program sees it: screen memory and the console over one
// backend. Everything above the platform layer reaches the machine through
// this object.
#pragma once

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/screen_memory.h"

namespace dovetrax {

class Pc {
 public:
  explicit Pc(Backend& backend) : backend_(backend), console_(screen_, backend) {}
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  ScreenMemory& screen() { return screen_; }
  const ScreenMemory& screen() const { return screen_; }
  Console& console() { return console_; }
  const Console& console() const { return console_; }
  Backend& backend() { return backend_; }
  Clock& clock() { return backend_; }
  bool monochrome() const { return backend_.Monochrome(); }

 private:
  Backend& backend_;
  ScreenMemory screen_;
  Console console_;
};

}  // namespace dovetrax
