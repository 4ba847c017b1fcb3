// The kit's own key read and the routines hooked to it.
#include "kit/kit.h"

namespace dovetrax {

namespace {
constexpr int kClickHz = 500;
constexpr int kClickMs = 5;
}  // namespace

void Kit::ResetKeyHooks() {
  idle_routine_ = nullptr;
  after_key_routine_ = nullptr;
  key_click_ = false;
}

void Kit::SetIdleRoutine(IdleRoutine routine) { idle_routine_ = std::move(routine); }

void Kit::SetAfterKeyRoutine(AfterKeyRoutine routine) { after_key_routine_ = std::move(routine); }

void Kit::SetKeyClick(bool on) { key_click_ = on; }

// The idle routine runs once per read, before the wait. A mouse click returns early, with no tick
// and no after-key call. The after-key routine gets the code by value, so unlike the menu hook it
// cannot change the key.
InputEvent Kit::ReadInput() {
  if (idle_routine_) idle_routine_();
  InputEvent event = console().ReadEvent();
  if (event.kind != InputEvent::Kind::kKey) return event;
  if (key_click_) console().Tone(kClickHz, kClickMs);
  if (after_key_routine_) after_key_routine_(event.key.kit_code());
  return event;
}

}  // namespace dovetrax
