/*
 * Moves rows of cells up and reads cells back as text. Reads and writes by position go through At
 * and Put, so off-screen positions read blank and are never written.
 */
#include "platform/screen_memory.h"

#include <algorithm>

namespace dovetrax {

void ScreenMemory::ScrollUp(std::uint8_t attribute) {
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), Cell{' ', attribute});
}

void ScreenMemory::ScrollUp(std::uint8_t attribute, int left, int top, int right, int bottom) {
  // Runs downward, so row + 1 is still unchanged when it is copied.
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column <= right; ++column) Put(column, row, At(column, row + 1));
  }
  for (int column = left; column <= right; ++column) Put(column, bottom, Cell{' ', attribute});
}

std::string ScreenMemory::Text(int first_column, int last_column, int row) const {
  std::string text;
  for (int c = first_column; c <= last_column; ++c) text.push_back(static_cast<char>(At(c, row).character));
  return text;
}

}  // namespace dovetrax
