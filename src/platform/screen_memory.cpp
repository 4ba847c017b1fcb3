#include "platform/screen_memory.h"

#include <algorithm>

namespace dovetrax {

void ScreenMemory::ScrollUp(std::uint8_t attribute) {
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(), Cell{' ', attribute});
}

std::string ScreenMemory::Text(int first_column, int last_column, int row) const {
  std::string text;
  for (int c = first_column; c <= last_column; ++c) text.push_back(static_cast<char>(At(c, row).character));
  return text;
}

}  // namespace dovetrax
