/*
 * Reads the entire text as one number: a sign if there is one, then $ for hexadecimal, then digits
 * to the end. A blank or other stray character gives nothing.
 */
#include "dialog/whole_number.h"

#include <cstddef>
#include <limits>

namespace dovetrax {

namespace {

// -1 for what is no digit in `base`: 'A' is worth 10, good in base 16 and refused in base 10.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  }
  if (pos == text.size()) return std::nullopt;  // a sign or $ alone is no number
  // The magnitude is gathered in 64 bits and refused once it passes 32.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos], base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Tested after each digit, so the 64-bit magnitude cannot overflow however long the text.
    if (magnitude > kLimit) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // The limit of 2147483648 fits only with a minus: -2147483648 passes, 2147483648 is refused
  // here.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace dovetrax
