// PC key codes. A plain key is its character code; an extended key is a
// scan code. The console's plain read delivers 0 and then the scan code; the
// window kit reads 128 + scan code in one value.
#pragma once

#include <cstdint>

namespace dovetrax {

namespace key {
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kSpace = 32;
}  // namespace key

namespace scan {
constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t kF10 = 68;
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPgUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPgDn = 81;
constexpr std::uint8_t kIns = 82;
constexpr std::uint8_t kDel = 83;
constexpr std::uint8_t kF11 = 133;
constexpr std::uint8_t kF12 = 134;
// F1..F10 with Shift are 84..93, with Ctrl 94..103, with Alt 104..113; F11
// and F12 with Shift 135, 136, with Ctrl 137, 138, with Alt 139, 140.
constexpr std::uint8_t kShiftF1 = 84;
constexpr std::uint8_t kCtrlF1 = 94;
constexpr std::uint8_t kAltF1 = 104;
// Alt with a digit: Alt+1..Alt+9 are 120..128, Alt+0 129.
constexpr std::uint8_t kAlt1 = 120;
constexpr std::uint8_t kAlt0 = 129;
// A key the terminal sent that no PC key stands for (a sequence no table
// knows, a character without a code page 437 code): an extended key of its
// own, refused where extended keys are refused.
constexpr std::uint8_t kUnknown = 255;
// F1..F12.
constexpr std::uint8_t FunctionKey(int n) {
  return static_cast<std::uint8_t>(n <= 10 ? kF1 + n - 1 : kF11 + n - 11);
}
}  // namespace scan

// Kit key codes: 128 + scan code for extended keys.
namespace kitkey {
constexpr int kExtended = 128;
constexpr int kF1 = kExtended + scan::kF1;    // 187
constexpr int kF10 = kExtended + scan::kF10;  // 196
constexpr int kHome = kExtended + scan::kHome;
constexpr int kUp = kExtended + scan::kUp;
constexpr int kPgUp = kExtended + scan::kPgUp;
constexpr int kLeft = kExtended + scan::kLeft;
constexpr int kRight = kExtended + scan::kRight;
constexpr int kEnd = kExtended + scan::kEnd;
constexpr int kDown = kExtended + scan::kDown;
constexpr int kPgDn = kExtended + scan::kPgDn;
}  // namespace kitkey

// One key as the keyboard delivers it: code != 0 is a plain key,
// code == 0 an extended key with its scan code.
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  static constexpr KeyPress Plain(std::uint8_t c) { return KeyPress{c, 0}; }
  static constexpr KeyPress Extended(std::uint8_t s) { return KeyPress{0, s}; }
  bool extended() const { return code == 0; }
  int kit_code() const { return extended() ? 128 + scan : code; }
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// What the input side delivers: a key, or a mouse button press at a screen
// cell (1-based).
struct InputEvent {
  enum class Kind { kKey, kClick } kind = Kind::kKey;
  KeyPress key;
  int column = 0;
  int row = 0;
  static InputEvent Key(KeyPress k) { return InputEvent{Kind::kKey, k, 0, 0}; }
  static InputEvent Click(int column, int row) { return InputEvent{Kind::kClick, {}, column, row}; }
};

}  // namespace dovetrax
