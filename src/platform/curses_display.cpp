/*
 * Keeps two screens, the one last asked for and the one last drawn, and hands curses the cells in
 * which they differ. Present and Relayout both end in Draw; Relayout first works out the margins
 * and marks the drawn copy invalid, which forces every cell out. Screen cells count from 1 and
 * curses positions from 0, so each conversion adds or takes one.
 */
#include "platform/curses_display.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "platform/curses_header.h"

namespace dovetrax {

namespace {

attr_t AttributesOf(const TerminalStyle& style) {
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.underline) attributes |= A_UNDERLINE;
  if (style.reverse) attributes |= A_REVERSE;
  return attributes;
}

bool SameCursor(const CursorState& a, const CursorState& b) {
  return a.column == b.column && a.row == b.row && a.visible() == b.visible();
}

}  // namespace

CursesDisplay::CursesDisplay(ColourDepth depth, bool unicode) : depth_(depth), unicode_(unicode) {
  Relayout();
}

void CursesDisplay::Present(const ScreenMemory& screen, const CursorState& cursor) {
  // While the size notice is up shown_valid_ stays false, so each new screen is still stored and
  // Relayout can draw the latest one once there is room.
  if (shown_valid_ && screen == wanted_ && SameCursor(cursor, wanted_cursor_)) return;
  wanted_ = screen;
  wanted_cursor_ = cursor;
  Draw();
}

void CursesDisplay::Relayout() {
  too_small_ = COLS < kScreenColumns || LINES < kScreenRows;
  // On a 100x30 terminal the margins are 10 columns and 2 lines; an odd line or column left over
  // falls below or to the right.
  left_ = std::max(0, (COLS - kScreenColumns) / 2);
  top_ = std::max(0, (LINES - kScreenRows) / 2);
  shown_valid_ = false;
  // Lets the notice be written again, since it quotes the size that has just changed.
  notice_shown_ = false;
  // clear, not erase: the next refresh repaints the whole terminal, which
  // after a resize may hold anything.
  wclear(stdscr);
  Draw();
}

bool CursesDisplay::ToScreen(int x, int y, int& column, int& row) const {
  if (too_small_) return false;
  // With left_ at 10, x = 10 gives column 1 and x = 9 gives 0, which is off the screen. Both
  // outputs are written even when the answer is false.
  column = x - left_ + 1;
  row = y - top_ + 1;
  return ScreenMemory::OnScreen(column, row);
}

void CursesDisplay::Draw() {
  if (too_small_) {
    if (!notice_shown_) ShowSizeNotice();
    notice_shown_ = true;
    return;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell cell = wanted_.At(column, row);
      if (!shown_valid_ || shown_.At(column, row) != cell) DrawCell(column, row, cell);
    }
  }
  shown_ = wanted_;
  shown_valid_ = true;
  // After the cells, because drawing them moves the curses cursor, and before the refresh, which
  // leaves the terminal's cursor where curses has it.
  PlaceCursor();
  wrefresh(stdscr);
}

void CursesDisplay::DrawCell(int column, int row, Cell cell) {
  const TerminalStyle style = StyleForAttribute(cell.attribute, depth_);
  const attr_t attributes = AttributesOf(style);
  const short pair = depth_ == ColourDepth::kMonochrome ? 0 : PairFor(style.foreground, style.background);
  const std::uint8_t code = style.hidden ? ' ' : cell.character;
  const int y = top_ + row - 1;
  const int x = left_ + column - 1;
  if (unicode_) {
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(code)), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &glyph);
  } else {
    const NarrowGlyph narrow = Cp437ToNarrow(code);
    const chtype base = narrow.line_drawing ? NCURSES_ACS(narrow.line_drawing)
                                            : static_cast<chtype>(static_cast<unsigned char>(narrow.ascii));
    mvwaddch(stdscr, y, x, base | attributes | COLOR_PAIR(pair));
  }
}

void CursesDisplay::PlaceCursor() {
  const bool on = wanted_cursor_.visible() && ScreenMemory::OnScreen(wanted_cursor_.column, wanted_cursor_.row);
  if (on) wmove(stdscr, top_ + wanted_cursor_.row - 1, left_ + wanted_cursor_.column - 1);
  if (on != cursor_on_) curs_set(on ? 1 : 0);
  cursor_on_ = on;
}

void CursesDisplay::ShowSizeNotice() {
  const std::string notice = "Please make the terminal at least 80x25 (now " + std::to_string(COLS) + "x" +
                             std::to_string(LINES) + ")";
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), COLS);
  if (cursor_on_) curs_set(0);
  cursor_on_ = false;
  wrefresh(stdscr);
}

// Pairs are made as colours are first used: a PC screen uses a few dozen of
// the 256 combinations, and 8-colour terminals often offer only 64 pairs.
short CursesDisplay::PairFor(int foreground, int background) {
  // Colour 7 on 1 has index 7 * 16 + 1 = 113. The reference lets the assignment below fill the
  // table; once no pair is left the entry stays 0, and the cell is drawn in the terminal's default
  // pair.
  short& pair = pairs_[static_cast<std::size_t>(foreground * 16 + background)];
  if (pair == 0 && next_pair_ < COLOR_PAIRS && next_pair_ < 256) {
    init_pair(next_pair_, static_cast<short>(foreground), static_cast<short>(background));
    pair = next_pair_++;
  }
  return pair;
}

}  // namespace dovetrax
