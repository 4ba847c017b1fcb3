/*
 * Paints one directory as a scrolling list over the whole screen and keeps its highlight in sight.
 * LoadDirectory fills a PickerView and puts it back to the first entry, SelectEntry moves the
 * highlight and shifts top with it, and DrawPicker paints from that state without changing it.
 * Painting and PickerEntryAt both take the entry on a row as top + row - kPickerListTop, so a cell
 * answers with the entry drawn there as long as the view has not changed in between.
 */
#include "kit/picker_view.h"

#include <algorithm>

#include "kit/box_glyphs.h"
#include "platform/utf8.h"

namespace dovetrax {

namespace {

constexpr int kFrameFg = 15;
constexpr int kBackground = 1;
constexpr int kTitleFg = 14;
constexpr int kDirectoryFg = 14;
constexpr int kFileFg = 15;
constexpr std::uint8_t kBarAttribute = Attribute(0, 3);
constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 79;
constexpr int kNameColumn = 4;
constexpr int kNameWidth = 60;
constexpr int kSizeColumn = 66;
constexpr int kSizeWidth = 12;
constexpr char kHelp[] = " \x18\x19 PgUp PgDn Home End: move    Enter: open or choose    Esc: cancel ";

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ').append(text);
}

std::string Bracketed(const std::string& name) {
  std::string text(1, '[');
  text.append(name);
  text.push_back(']');
  return text;
}

// Keeps the end of a long directory, where the user is.
std::string TailOf(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  // The three dots count towards the width: 60 characters in 56 give "..." and the last 53, from
  // offset 7. The width must be at least 3, or the subtraction wraps.
  return std::string("...").append(text, text.size() - (width - 3));
}

void DrawSeparator(ScreenMemory& screen, int row, std::uint8_t attribute) {
  const BoxGlyphs& g = GlyphsOfStyle(2);
  screen.Put(1, row, Cell{g.left_tee, attribute});
  for (int x = 2; x < kScreenColumns; ++x) screen.Put(x, row, Cell{g.horizontal, attribute});
  screen.Put(kScreenColumns, row, Cell{g.right_tee, attribute});
}

void DrawListRow(Kit& kit, const PickerView& view, int row) {
  const int index = view.top + row - kPickerListTop;
  // Cleared even when no entry falls here, so that a shorter list leaves nothing of a longer one.
  kit.ClearArea(kFirstColumn, row, kLastColumn, row, kFileFg, kBackground);
  if (index >= static_cast<int>(view.entries.size())) return;
  const DirectoryEntry& entry = view.entries[index];
  const std::string name = entry.directory ? Bracketed(Utf8ToCp437(entry.name)) : Utf8ToCp437(entry.name);
  const std::string size = entry.directory ? "<DIR>" : std::to_string(entry.size);
  std::uint8_t attribute = Attribute(entry.directory ? kDirectoryFg : kFileFg, kBackground);
  if (index == view.selected) {
    attribute = kBarAttribute;
    // The texts cover only columns 4 to 63 and 66 to 77, so the bar's gaps and ends need their own
    // fill.
    kit.ClearArea(kFirstColumn, row, kLastColumn, row, 0, 3);
  }
  kit.WriteAt(kNameColumn, row, attribute, Padded(name, kNameWidth));
  kit.WriteAt(kSizeColumn, row, attribute, RightAligned(size, kSizeWidth));
}

void DrawHeader(Kit& kit, const PickerView& view, std::string_view mask) {
  const std::uint8_t text = Attribute(kFrameFg, kBackground);
  kit.CentreBetween(1, kScreenColumns, 1, kTitleFg, kBackground, " Select a file ");
  kit.WriteAt(3, 2, text, Padded(TailOf(Utf8ToCp437(view.directory.string()), 56), 56));
  kit.WriteAt(61, 2, text, Padded(std::string("Mask: ").append(mask), 18));
  DrawSeparator(kit.screen(), 3, text);
  DrawSeparator(kit.screen(), 23, text);
  if (view.notice.empty()) {
    kit.CentreBetween(1, kScreenColumns, 24, kFrameFg, kBackground, kHelp);
  } else {
    kit.ClearArea(kFirstColumn, 24, kLastColumn, 24, kFrameFg, kBackground);
    kit.CentreBetween(1, kScreenColumns, 24, kTitleFg, kBackground, view.notice);
  }
}

}  // namespace

bool LoadDirectory(PickerView& view, const std::filesystem::path& directory, std::string_view mask) {
  std::vector<DirectoryEntry> entries = ListDirectory(directory.string(), mask);
  if (entries.empty()) return false;
  view.directory = directory;
  view.entries = std::move(entries);
  view.selected = 0;
  view.top = 0;
  return true;
}

void SelectEntry(PickerView& view, int index) {
  const int last = static_cast<int>(view.entries.size()) - 1;
  // An empty list makes last -1, and std::clamp needs an upper bound no lower than its lower one.
  view.selected = std::clamp(index, 0, std::max(0, last));
  if (view.selected < view.top) view.top = view.selected;
  // With 19 rows and top at 0, choosing entry 19 moves top to 1, which puts it on the last row.
  if (view.selected >= view.top + kPickerListRows) view.top = view.selected - kPickerListRows + 1;
}

int PickerEntryAt(const PickerView& view, int column, int row) {
  if (column < kFirstColumn || column > kLastColumn) return -1;
  if (row < kPickerListTop || row >= kPickerListTop + kPickerListRows) return -1;
  const int index = view.top + row - kPickerListTop;
  return index < static_cast<int>(view.entries.size()) ? index : -1;
}

void DrawPicker(Kit& kit, const PickerView& view, std::string_view mask) {
  // The box goes first because the header writes the title and the separators' tees over its
  // frame.
  kit.DrawBox(1, 1, kScreenColumns, kScreenRows, kFrameFg, kBackground, 2);
  DrawHeader(kit, view, mask);
  for (int row = kPickerListTop; row < kPickerListTop + kPickerListRows; ++row) DrawListRow(kit, view, row);
}

}  // namespace dovetrax
