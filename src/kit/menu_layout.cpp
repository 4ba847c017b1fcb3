/*
 * Works out where a menu and its entries stand on the screen, and draws them there. LayOutMenu
 * fixes the geometry once from the record; EntryColumn and EntryRow derive each entry's place from
 * it, and both the drawing and EntryAt use them, so a click matches what is shown. Entries count
 * from 1 and fill one column downwards before the next. The drawing functions write over a box
 * that the caller has already put on the screen.
 */
#include "kit/menu_layout.h"

#include <algorithm>

#include "kit/box_glyphs.h"

namespace dovetrax {

namespace {

constexpr int kColumnGap = 2;
constexpr int kLetterCount = 26;
constexpr int kFunctionKeyCount = 10;

// Bounds the record's count to the size of its entries array, so the loops below cannot index past
// it.
int EntryCount(const MenuRecord& menu) {
  return std::clamp<int>(menu.entry_count, 0, MenuRecord::kMaxEntries);
}

// The label itself, before padding: empty where the style has no key for
// the entry.
std::string BareLabel(int prefix_style, int index) {
  switch (prefix_style) {
    case 1:
      return std::to_string(index);
    case 2:
      return index <= kLetterCount ? std::string(1, static_cast<char>('A' + index - 1)) : std::string();
    case 3:
      return index <= kFunctionKeyCount ? std::string(1, 'F').append(std::to_string(index)) : std::string();
    default:
      return std::string();
  }
}

bool HasHeadings(const MenuRecord& menu) { return !menu.heading1.empty() || !menu.heading2.empty(); }

// Moves a span of `size` cells starting at `start` onto 1..limit where it fits.
int KeepOnScreen(int start, int size, int limit) { return std::max(1, std::min(start, limit - size + 1)); }

// The sides, corners and top and bottom lines, leaving the inside alone.
void DrawFrameLines(ScreenMemory& screen, const BoxGlyphs& g, const MenuLayout& layout, std::uint8_t attribute) {
  for (int x = layout.x1 + 1; x < layout.x2; ++x) {
    screen.Put(x, layout.y1, Cell{g.horizontal, attribute});
    screen.Put(x, layout.y2, Cell{g.horizontal, attribute});
  }
  for (int y = layout.y1 + 1; y < layout.y2; ++y) {
    screen.Put(layout.x1, y, Cell{g.vertical, attribute});
    screen.Put(layout.x2, y, Cell{g.vertical, attribute});
  }
  screen.Put(layout.x1, layout.y1, Cell{g.top_left, attribute});
  screen.Put(layout.x2, layout.y1, Cell{g.top_right, attribute});
  screen.Put(layout.x1, layout.y2, Cell{g.bottom_left, attribute});
  screen.Put(layout.x2, layout.y2, Cell{g.bottom_right, attribute});
}

}  // namespace

std::string EntryLabel(const MenuRecord& menu, int index) {
  if (menu.prefix_style < 1 || menu.prefix_style > 3) return std::string();
  std::size_t width = 0;
  // The widest label sets the width for all, so the entry texts line up: with 12 numbered entries,
  // entry 3 gets "3", one blank of padding and one separating blank.
  for (int i = 1; i <= std::max(1, EntryCount(menu)); ++i) width = std::max(width, BareLabel(menu.prefix_style, i).size());
  std::string label = BareLabel(menu.prefix_style, index);
  label.resize(width, ' ');
  return label + ' ';
}

MenuLayout LayOutMenu(const MenuRecord& menu) {
  MenuLayout layout;
  const int count = EntryCount(menu);
  for (int i = 1; i <= count; ++i) {
    const std::string text = EntryLabel(menu, i) + menu.entries[i - 1].str();
    layout.entry_width = std::max(layout.entry_width, static_cast<int>(text.size()));
    layout.texts.push_back(text);
  }
  // Padding has to wait until the widest text is known. It makes the highlight bar equally long on
  // each entry.
  for (std::string& text : layout.texts) text.resize(layout.entry_width, ' ');

  // There are never more columns than entries, and at least one, so the division below is defined
  // even for an empty menu.
  const int columns = std::clamp<int>(menu.columns, 1, std::max(1, count));
  // Rounds up: 7 entries in 3 columns take 3 rows, filled as 1 to 3, 4 to 6, and 7 alone.
  layout.rows = (count + columns - 1) / columns;
  layout.column_step = 1 + layout.entry_width + kColumnGap;
  // The 1 is the cell for the triangle before each text. Two columns of width 10 take 2 * 11 + 2 =
  // 24 cells, and their texts start 13 cells apart.
  const int content = columns * (1 + layout.entry_width) + (columns - 1) * kColumnGap;
  const int margin = std::max<int>(0, menu.margin);
  const int heading = static_cast<int>(std::max(menu.heading1.size(), menu.heading2.size()));
  // The inside is wide enough for the entries with their margins, and for the longer heading with
  // a blank on each side.
  const int inner = std::max(content + 2 * margin, heading > 0 ? heading + 2 : 0);
  const int width = std::min(inner + 2, kScreenColumns);
  // With headings: the first heading, the line that carries the second, and a blank row. Without:
  // the blank row alone.
  const int heading_rows = HasHeadings(menu) ? 3 : 1;
  // Top line, heading rows, entries, a blank row and the bottom line. Five entries in one column
  // without headings give 1 + 1 + 5 + 2 = 9.
  const int height = std::min(1 + heading_rows + layout.rows + 2, kScreenRows);

  // A position of 0 or less means centred: a width of 30 on 80 columns starts at 26, leaving 25
  // cells on each side.
  const int x1 = menu.left_column > 0 ? menu.left_column : (kScreenColumns - width) / 2 + 1;
  const int y1 = menu.top_row > 0 ? menu.top_row : (kScreenRows - height) / 2 + 1;
  layout.x1 = KeepOnScreen(x1, width, kScreenColumns);
  layout.y1 = KeepOnScreen(y1, height, kScreenRows);
  layout.x2 = layout.x1 + width - 1;
  layout.y2 = layout.y1 + height - 1;
  if (HasHeadings(menu)) {
    layout.heading1_row = layout.y1 + 1;
    layout.heading2_row = layout.y1 + 2;
  }
  layout.first_entry_row = layout.y1 + 1 + heading_rows;
  // Skips the side line, centres the entries in the inside, then leaves one cell for the triangle.
  layout.first_text_column = layout.x1 + 1 + std::max(0, (inner - content) / 2) + 1;
  return layout;
}

// Needs a layout with at least one entry, since rows is 0 otherwise. With 3 rows, entry 5 gives 4
// / 3 = 1, the second column, and 4 % 3 = 1, the second row.
int EntryColumn(const MenuLayout& layout, int index) {
  return layout.first_text_column + (index - 1) / layout.rows * layout.column_step;
}

int EntryRow(const MenuLayout& layout, int index) { return layout.first_entry_row + (index - 1) % layout.rows; }

// An entry's click area runs from its triangle cell to the end of its padded text: with text at
// column 10 and width 8, columns 9 to 17. The gap between columns belongs to no entry, and 0 means
// none was hit.
int EntryAt(const MenuLayout& layout, int column, int row) {
  for (int index = 1; index <= static_cast<int>(layout.texts.size()); ++index) {
    const int text_column = EntryColumn(layout, index);
    if (row == EntryRow(layout, index) && column >= text_column - 1 && column < text_column + layout.entry_width) {
      return index;
    }
  }
  return 0;
}

void DrawMenuFrame(Kit& kit, const MenuRecord& menu, const MenuLayout& layout) {
  const std::uint8_t frame = Attribute(menu.frame_colour, menu.normal_bg);
  const int style = BaseStyle(menu.box_style);
  const BoxGlyphs& glyphs = GlyphsOfStyle(style);
  ScreenMemory& screen = kit.screen();
  if (style == 0) {
    // The blank style has no lines to recolour, so only its top row is drawn, in half blocks.
    for (int x = layout.x1; x <= layout.x2; ++x) screen.Put(x, layout.y1, Cell{kUpperHalfBlock, frame});
  } else {
    DrawFrameLines(screen, glyphs, layout, frame);
  }
  // Row 0 stands for a menu without headings.
  if (layout.heading1_row == 0) return;
  kit.CentreBetween(layout.x1, layout.x2, layout.heading1_row, menu.highlight_fg, menu.normal_bg, menu.heading1);
  const int row = layout.heading2_row;
  // The glyphs of style 0 are blanks, so the dividing line borrows the single style; the tees are
  // left out because there are no sides to meet.
  const BoxGlyphs& line = style == 0 ? GlyphsOfStyle(1) : glyphs;
  for (int x = layout.x1; x <= layout.x2; ++x) screen.Put(x, row, Cell{line.horizontal, frame});
  if (style != 0) {
    screen.Put(layout.x1, row, Cell{glyphs.left_tee, frame});
    screen.Put(layout.x2, row, Cell{glyphs.right_tee, frame});
  }
  // Written after the line, since the second heading sits in the same row and would be overwritten
  // by it.
  kit.CentreBetween(layout.x1, layout.x2, row, menu.highlight_fg, menu.normal_bg, menu.heading2);
}

void DrawMenuEntry(Kit& kit, const MenuRecord& menu, const MenuLayout& layout, int index, bool highlighted) {
  const int column = EntryColumn(layout, index);
  const int row = EntryRow(layout, index);
  const Cell triangle = highlighted ? Cell{kRightTriangle, Attribute(menu.frame_colour, menu.highlight_bg)}
                                    : Cell{' ', Attribute(menu.normal_fg, menu.normal_bg)};
  // The cell before the text is written in both states, so that losing the highlight also wipes
  // the triangle.
  kit.screen().Put(column - 1, row, triangle);
  const std::uint8_t attribute = highlighted ? Attribute(menu.highlight_fg, menu.highlight_bg)
                                             : Attribute(menu.normal_fg, menu.normal_bg);
  kit.WriteAt(column, row, attribute, layout.texts[index - 1]);
}

}  // namespace dovetrax
