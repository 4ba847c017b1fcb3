// Where a menu record puts its window, headings and entries, and how it is
// drawn. The window is as wide as its widest part: the entry columns with the
// side margins, or a heading with a blank each side. Rows from the top: the
// top frame row, then (when there is a heading) the first heading, the line
// that carries the second heading and a blank row, then (with no heading) a
// blank row; the entry rows, a blank row and the bottom row.
#pragma once

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/menu_record.h"

namespace dovetrax {

struct MenuLayout {
  int x1 = 1;
  int y1 = 1;
  int x2 = 1;
  int y2 = 1;
  int heading1_row = 0;  // 0: no heading rows
  int heading2_row = 0;
  int first_entry_row = 0;
  int first_text_column = 0;  // the first column's text; its triangle stands left of it
  int column_step = 0;
  int rows = 0;          // entry rows per column
  int entry_width = 0;   // the widest label and text
  std::vector<std::string> texts;  // each entry as shown: label and text, padded to entry_width
};

// The label shown before entry `index` (from 1) in the record's prefix style,
// with its trailing blank: "1 ", "A ", "F1 ", or nothing.
std::string EntryLabel(const MenuRecord& menu, int index);

MenuLayout LayOutMenu(const MenuRecord& menu);

// Entry `index` (from 1): its text column and row.
int EntryColumn(const MenuLayout& layout, int index);
int EntryRow(const MenuLayout& layout, int index);
// The entry whose triangle or text covers the cell, or 0.
int EntryAt(const MenuLayout& layout, int column, int row);

// The frame in the frame colour and the headings over a box already drawn.
void DrawMenuFrame(Kit& kit, const MenuRecord& menu, const MenuLayout& layout);
void DrawMenuEntry(Kit& kit, const MenuRecord& menu, const MenuLayout& layout, int index, bool highlighted);

}  // namespace dovetrax
