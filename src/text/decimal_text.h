// Decimal text of an unsigned 64-bit number, for figures that outgrow the
// 32-bit IntText: file sizes, part numbers and the free-space figures.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

// Digits without leading zeros or blanks; 0 is "0".
inline ShortText DecimalText(std::uint64_t value) {
  char digits[20];
  std::size_t pos = sizeof digits;
  do {
    digits[--pos] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  return ShortText(std::string_view(digits + pos, sizeof digits - pos));
}

}  // namespace dovetrax
