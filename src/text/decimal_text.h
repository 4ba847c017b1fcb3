// Decimal text of an unsigned 64-bit number, for figures that outgrow the
// 32-bit IntText: file sizes, part numbers and the free-space figures.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

// Digits without leading zeros or blanks; 0 is "0".
inline ShortText DecimalText(std::uint64_t value) {
  char digits[20] = {};
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  return ShortText(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
}

}  // namespace dovetrax
