// Screen memory: the 80x25 cells of the PC text screen, each a code page 437
// character and an attribute (foreground + 16 x background). Everything the
// program shows is written here; a display backend only ever reads it.
// Positions are 1-based: columns 1..80, rows 1..25.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dovetrax {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 15) + 16 * (background & 15));
}

class ScreenMemory {
 public:
  ScreenMemory() { Fill(Cell{}); }

  static bool OnScreen(int column, int row) {
    return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
  }
  // Off-screen reads give a blank cell; off-screen writes are dropped.
  Cell At(int column, int row) const {
    return OnScreen(column, row) ? cells_[Index(column, row)] : Cell{};
  }
  void Put(int column, int row, Cell cell) {
    if (OnScreen(column, row)) cells_[Index(column, row)] = cell;
  }
  void Fill(Cell cell) { cells_.fill(cell); }
  // Moves every row up one and blanks row 25 in `attribute`.
  void ScrollUp(std::uint8_t attribute);
  // The same inside the rectangle of columns left..right and rows
  // top..bottom: its rows move up one, its bottom row is blanked, and
  // nothing outside it changes.
  void ScrollUp(std::uint8_t attribute, int left, int top, int right, int bottom);

  // The characters of one row (or of columns first..last), as stored.
  std::string RowText(int row) const { return Text(1, kScreenColumns, row); }
  std::string Text(int first_column, int last_column, int row) const;

  friend bool operator==(const ScreenMemory&, const ScreenMemory&) = default;

 private:
  static int Index(int column, int row) { return (row - 1) * kScreenColumns + (column - 1); }
  std::array<Cell, kScreenColumns * kScreenRows> cells_;
};

}  // namespace dovetrax
