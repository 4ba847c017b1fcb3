// The directory picker: browses from the current directory in its own view
// (the process's current directory stays where it is) and gives the screen
// back exactly as it found it.
#include <filesystem>
#include <optional>

#include "kit/kit.h"
#include "kit/picker_view.h"

namespace dovetrax {

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kPicked = 0;
constexpr std::int16_t kCancelled = 1;
constexpr std::int16_t kUnreadable = 2;
// A name that the program cannot hold whole is refused, never cut: cut, it
// would name another file or none.
constexpr char kNameTooLong[] = " DOVETRAX: (E03) name longer than 255 characters, not chosen ";

// The picked file relative to the start directory when it lies below it,
// otherwise in full.
std::string ChosenName(const fs::path& start, const fs::path& file) {
  const fs::path relative = file.lexically_relative(start);
  if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  return file.generic_string();
}

// Opens the highlighted directory; after "..", the directory just left is
// highlighted. A directory that cannot be read is not entered.
void EnterDirectory(PickerView& view, std::string_view mask) {
  const std::string name = view.entries[view.selected].name;
  const bool up = name == "..";
  const fs::path left = view.directory.filename();
  const fs::path target = up ? view.directory.parent_path() : (view.directory / name).lexically_normal();
  if (!LoadDirectory(view, target, mask) || !up) return;
  for (std::size_t i = 0; i < view.entries.size(); ++i) {
    if (view.entries[i].directory && view.entries[i].name == left.string()) SelectEntry(view, static_cast<int>(i));
  }
}

// The new highlight for a moving key; nothing for any other key.
std::optional<int> MovedSelection(int key, const PickerView& view) {
  switch (key) {
    case kitkey::kUp: return view.selected - 1;
    case kitkey::kDown: return view.selected + 1;
    case kitkey::kPgUp: return view.selected - kPickerListRows;
    case kitkey::kPgDn: return view.selected + kPickerListRows;
    case kitkey::kHome: return 0;
    case kitkey::kEnd: return static_cast<int>(view.entries.size()) - 1;
    default: return std::nullopt;
  }
}

enum class PickerStep { kStay, kPick, kCancel };

// Enter, or a click on the highlighted entry: a directory is entered, a file
// is picked.
PickerStep Activate(PickerView& view, std::string_view mask) {
  if (!view.entries[view.selected].directory) return PickerStep::kPick;
  EnterDirectory(view, mask);
  return PickerStep::kStay;
}

PickerStep ActOnInput(PickerView& view, const InputEvent& event, std::string_view mask) {
  if (event.kind == InputEvent::Kind::kClick) {
    const int index = PickerEntryAt(view, event.column, event.row);
    if (index < 0) return PickerStep::kStay;
    if (index == view.selected) return Activate(view, mask);
    SelectEntry(view, index);
    return PickerStep::kStay;
  }
  const int key = event.key.kit_code();
  if (key == key::kEsc) return PickerStep::kCancel;
  if (key == key::kEnter) return Activate(view, mask);
  if (const std::optional<int> moved = MovedSelection(key, view)) SelectEntry(view, *moved);
  return PickerStep::kStay;
}

}  // namespace

ShortText Kit::PickFile(const ShortText& mask_text, std::int16_t& code) {
  ShortText result;
  const std::string mask = mask_text.empty() ? std::string("*") : mask_text.str();
  std::error_code error;
  const fs::path start = fs::current_path(error).lexically_normal();
  PickerView view;
  if (error || !LoadDirectory(view, start, mask)) {
    code = kUnreadable;
    return result;
  }
  const ScreenMemory saved_screen = screen();
  const CursorState saved_cursor = console().cursor();
  CursorOff();
  PickerStep step = PickerStep::kStay;
  while (step == PickerStep::kStay) {
    DrawPicker(*this, view, mask);
    const InputEvent input = ReadInput();
    view.notice.clear();
    step = ActOnInput(view, input, mask);
    if (step != PickerStep::kPick) continue;
    const std::string chosen = ChosenName(start, view.directory / view.entries[view.selected].name);
    if (chosen.size() <= ShortText::kMaxLength) {
      result = std::string_view(chosen);
    } else {
      view.notice = kNameTooLong;
      step = PickerStep::kStay;
    }
  }
  code = step == PickerStep::kPick ? kPicked : kCancelled;
  screen() = saved_screen;
  console().GotoXY(saved_cursor.column, saved_cursor.row);
  console().SetCursorShape(saved_cursor.shape);
  return result;
}

}  // namespace dovetrax
