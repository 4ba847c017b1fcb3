/*
 * Turns one key into a menu step without touching the screen, leaving RunMenu to move the
 * highlight and end the loop. Esc and the moving keys are decided first, and what remains goes to
 * PrefixKey, which chooses an entry by its label key. A key without a meaning gives the default
 * action, kNothing.
 */
#include "kit/menu_keys.h"

#include "platform/pc_keys.h"

namespace dovetrax {

namespace {

using Step = MenuKeyAction::Step;

MenuKeyAction Move(int entry) { return {Step::kMove, entry}; }

// An entry chosen by its own key, when the menu has it.
MenuKeyAction ChooseIfPresent(int entry, int count) {
  // In a menu of five entries the key '7' does nothing.
  if (entry < 1 || entry > count) return {};
  return {Step::kChoose, entry};
}

// Digits in styles 1 and 3, function keys in style 3, letters in style 2.
MenuKeyAction PrefixKey(int key, const MenuKeySettings& s) {
  const int style = s.prefix_style;
  // Only single digits work, so in style 1 entries from 10 on are reached by moving the highlight
  // or by a click.
  if ((style == 1 || style == 3) && key >= '1' && key <= '9') return ChooseIfPresent(key - '0', s.entry_count);
  if (style == 3 && key >= kitkey::kF1 && key <= kitkey::kF10) {
    return ChooseIfPresent(key - kitkey::kF1 + 1, s.entry_count);
  }
  if (style == 2 && key >= 'a' && key <= 'z') return ChooseIfPresent(key - 'a' + 1, s.entry_count);
  if (style == 2 && key >= 'A' && key <= 'Z') return ChooseIfPresent(key - 'A' + 1, s.entry_count);
  return {};
}

}  // namespace

MenuKeyAction ActOnMenuKey(int key, int highlighted, const MenuKeySettings& s) {
  const int count = s.entry_count;
  // Where Esc is not allowed it moves to the last entry. An empty menu lets it leave regardless,
  // since no other key here would end it.
  if (key == key::kEsc) return s.esc_allowed || count == 0 ? MenuKeyAction{Step::kLeave, 0} : Move(count);
  if (count == 0) return {};
  switch (key) {
    case kitkey::kUp:
    case kitkey::kLeft:
      return Move(highlighted > 1 ? highlighted - 1 : count);
    case kitkey::kDown:
    case kitkey::kRight:
    case key::kSpace:
      return Move(highlighted < count ? highlighted + 1 : 1);
    case kitkey::kHome:
      return Move(1);
    case kitkey::kEnd:
      return Move(count);
    case key::kEnter:
      return {Step::kChoose, highlighted};
    default:
      return PrefixKey(key, s);
  }
}

}  // namespace dovetrax
