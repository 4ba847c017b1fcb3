// What a key does in a menu, as a pure function of the key, the highlighted
// entry and the record's settings.
#pragma once

namespace dovetrax {

struct MenuKeyAction {
  enum class Step { kNothing, kMove, kChoose, kLeave } step = Step::kNothing;
  int entry = 0;  // the entry moved to or chosen
};

struct MenuKeySettings {
  int entry_count = 0;
  int prefix_style = 0;
  bool esc_allowed = true;
};

MenuKeyAction ActOnMenuKey(int key, int highlighted, const MenuKeySettings& settings);

}  // namespace dovetrax
