// The text-window kit: windows that save and restore the screen under them,
// boxes, fills, centred writes, the sliding text, waits that a key ends, the
// menu with its key hook and the directory picker. All drawing goes straight
// into screen memory at absolute 1-based positions and leaves the console's
// cursor and text attribute alone, except where an operation says otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "kit/menu_record.h"
#include "kit/windows.h"
#include "platform/pc.h"
#include "text/short_text.h"

namespace dovetrax {

// Called with every key the menu reads (kit code: plain key or 128 + scan
// code) and the highlighted entry (from 1), before the menu acts on it. The
// menu acts on the key as the hook leaves it (0 does nothing); a code the
// hook sets to non-zero ends the menu with that code.
using MenuHook = std::function<void(int& key, std::int16_t highlighted, std::int16_t& code)>;
// Key hooks of the kit's own key reads (menu and directory picker): the idle
// routine runs each time the kit is about to wait for input, the after-key
// routine gets every key read, and the key click sounds a short tick.
using IdleRoutine = std::function<void()>;
using AfterKeyRoutine = std::function<void(int key)>;

class Kit : public Windows {
 public:
  static constexpr int kMaxWindows = 10;

  // Empties the window stack and records the cursor shape found at start
  // (what RestoreStartMode returns to).
  explicit Kit(Pc& pc);
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;
  ~Kit() override;

  Pc& pc() { return pc_; }
  Console& console() override { return pc_.console(); }
  ScreenMemory& screen() { return pc_.screen(); }

  // Saves the area (and its shadow), the cursor position and shape, then
  // draws as DrawBox. Styles 5..9 with x1 > 1 draw style - 5 and a shadow of
  // dark-grey full blocks in column x1 - 1 (rows y1 + 1 .. y2 + 1) and row
  // y2 + 1 (columns x1 .. x2 - 2). False when the stack of ten is full.
  bool OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) override;
  // Gives back the area, cursor position and shape of the newest window.
  void CloseWindow() override;
  int WindowCount() const;

  // Style 0 blank, 1 single line, 2 double line, 3 double sides with single
  // top and bottom, 4 single sides with double top and bottom; interior blank.
  void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);
  void FillArea(int x1, int y1, int x2, int y2, int fg, int bg, std::uint8_t ch);
  void ClearArea(int x1, int y1, int x2, int y2, int fg, int bg);
  // Writes the text (cut to 80) from left + (right - left + 1 - length) div 2,
  // or from left when it is longer than the span.
  void CentreBetween(int left, int right, int row, int fg, int bg, const ShortText& text) override;
  // Writes the text from column 40 - length div 2.
  void CentreOnRow(int row, int fg, int bg, const ShortText& text);
  // Fast write of a text at a position; what passes column 80 is dropped.
  void WriteAt(int column, int row, std::uint8_t attribute, std::string_view text);
  // For k from the length down to 1: characters k.. at column x, a 500 Hz
  // click of 20 ms, a pause of 30 ms.
  void SlideText(int x, int y, int fg, int bg, const ShortText& text);

  void MoveCursor(int x, int y) override;
  void CursorOff();
  void CursorOn();
  void RestoreStartMode();

  // Up to ms div 100 - 1 pauses of 100 ms; a key pressed ends the wait after
  // the pause in which it came, and is consumed (both codes of an extended
  // key).
  void WaitKey(int ms) override;
  // Removes the idle and after-key routines and the key click.
  void ResetKeyHooks();
  void SetIdleRoutine(IdleRoutine routine);
  void SetAfterKeyRoutine(AfterKeyRoutine routine);
  void SetKeyClick(bool on);

  void MenuDefaults(MenuRecord& menu);
  void SetMenuHook(MenuHook hook);
  // Shows the menu with entry `pick` highlighted; Enter gives code 0 and the
  // entry in pick, an allowed Esc code 1, a window that cannot be opened
  // code 2. Works on its own copy of the record.
  void RunMenu(const MenuRecord& menu, bool own_window, std::int16_t& pick, std::int16_t& code);

  // Full-screen browser of the current directory for the mask. Returns the
  // chosen file's name with its directory (relative to the current
  // directory when below it) and code 0, or an empty name and code 1 after
  // Esc; other codes report a failure (2: the current directory cannot be
  // read). The name is whole, up to 255 characters; a file whose name would
  // be longer is not chosen, and a notice on the help row says so. The
  // screen is given back.
  ShortText PickFile(const ShortText& mask, std::int16_t& code);

 private:
  struct SavedWindow;
  // The kit's own read of a key or click, through the key hooks.
  InputEvent ReadInput();

  Pc& pc_;
  std::vector<SavedWindow> windows_;
  std::uint16_t start_cursor_shape_;
  MenuHook menu_hook_;
  IdleRoutine idle_routine_;
  AfterKeyRoutine after_key_routine_;
  bool key_click_ = false;
};

}  // namespace dovetrax
