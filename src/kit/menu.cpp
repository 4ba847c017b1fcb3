// The menu: draws a record, moves the highlight, and returns the entry
// chosen. Layout and drawing in menu_layout, keys in menu_keys.
#include <algorithm>

#include "kit/kit.h"
#include "kit/menu_keys.h"
#include "kit/menu_layout.h"

namespace dovetrax {

namespace {

constexpr std::int16_t kChosen = 0;
constexpr std::int16_t kEscaped = 1;
constexpr std::int16_t kNoWindow = 2;

using Step = MenuKeyAction::Step;

// The menu on the screen: its layout and the highlighted entry.
class ShownMenu {
 public:
  ShownMenu(Kit& kit, const MenuRecord& menu) : kit_(kit), menu_(menu), layout_(LayOutMenu(menu)) {}

  const MenuLayout& layout() const { return layout_; }
  int count() const { return static_cast<int>(layout_.texts.size()); }
  int highlighted() const { return highlighted_; }

  // A pick outside 1..count falls back to the first entry, or to 0 in an empty menu, where no
  // entry is drawn.
  void Draw(int pick) {
    highlighted_ = pick >= 1 && pick <= count() ? pick : std::min(1, count());
    DrawMenuFrame(kit_, menu_, layout_);
    for (int i = 1; i <= count(); ++i) DrawMenuEntry(kit_, menu_, layout_, i, i == highlighted_);
  }
  // Only the two entries concerned are redrawn, the old one first. Choosing the entry already
  // highlighted draws nothing.
  void MoveTo(int entry) {
    if (entry == highlighted_) return;
    DrawMenuEntry(kit_, menu_, layout_, highlighted_, false);
    highlighted_ = entry;
    DrawMenuEntry(kit_, menu_, layout_, highlighted_, true);
  }

 private:
  Kit& kit_;
  const MenuRecord& menu_;
  MenuLayout layout_;
  int highlighted_ = 0;
};

// A click on an entry chooses it at once, without a first click to highlight it; a click elsewhere
// gives the default action and the menu reads on.
MenuKeyAction ClickAction(const MenuLayout& layout, const InputEvent& click) {
  const int entry = EntryAt(layout, click.column, click.row);
  return entry == 0 ? MenuKeyAction{} : MenuKeyAction{Step::kChoose, entry};
}

}  // namespace

// This drops the hook as well as resetting the record, so SetMenuHook has to come after it.
void Kit::MenuDefaults(MenuRecord& menu) {
  menu = MenuRecord();
  menu_hook_ = nullptr;
}

void Kit::SetMenuHook(MenuHook hook) { menu_hook_ = std::move(hook); }

void Kit::RunMenu(const MenuRecord& record, bool own_window, std::int16_t& pick, std::int16_t& code) {
  // The copy keeps the menu steady if a hook changes the caller's record while it runs. ShownMenu
  // holds a reference to it, so it must be declared first.
  const MenuRecord menu = record;
  ShownMenu shown(*this, menu);
  const MenuLayout& at = shown.layout();
  const MenuKeySettings settings{shown.count(), menu.prefix_style, menu.esc_allowed};
  // Read before CursorOff hides the cursor. It is needed only when the menu has no window of its
  // own, since CloseWindow gives the shape back otherwise.
  const std::uint16_t shape = console().CursorShape();
  if (!own_window) {
    DrawBox(at.x1, at.y1, at.x2, at.y2, menu.normal_fg, menu.normal_bg, menu.box_style);
  } else if (!OpenWindow(at.x1, at.y1, at.x2, at.y2, menu.normal_fg, menu.normal_bg, menu.box_style)) {
    // Nothing has been drawn or hidden yet, so there is nothing to undo, and pick keeps its value.
    code = kNoWindow;
    return;
  }
  CursorOff();
  shown.Draw(pick);

  std::int16_t result = kChosen;
  for (MenuKeyAction action; action.step != Step::kChoose && action.step != Step::kLeave;) {
    const InputEvent event = ReadInput();
    if (event.kind == InputEvent::Kind::kClick) {
      action = ClickAction(at, event);
    } else {
      int key = event.key.kit_code();
      std::int16_t hook_code = 0;
      // The hook gets the key by reference, so the menu acts on whatever it leaves there. A
      // non-zero hook code ends the loop before the key is acted on.
      if (menu_hook_) menu_hook_(key, static_cast<std::int16_t>(shown.highlighted()), hook_code);
      if (hook_code != 0) {
        result = hook_code;
        break;
      }
      action = ActOnMenuKey(key, shown.highlighted(), settings);
    }
    // The highlight moves before the loop ends, so a choice by click or prefix key is shown on its
    // entry.
    if (action.step == Step::kMove || action.step == Step::kChoose) shown.MoveTo(action.entry);
    // The caller's pick is written only for a choice; Esc and hook codes leave it as it was passed
    // in.
    if (action.step == Step::kChoose) pick = static_cast<std::int16_t>(action.entry);
    if (action.step == Step::kLeave) result = kEscaped;
  }
  code = result;
  if (own_window) {
    CloseWindow();
  } else {
    console().SetCursorShape(shape);
  }
}

}  // namespace dovetrax
