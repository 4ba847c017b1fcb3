/*
 * Reads an optional sign, then an optional $ that switches to base 16, then digits up to the end
 * of the text, gathering them unsigned in 64 bits so that the sign and the 32-bit range are
 * settled last.
 */
#include "text/whole_number.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace dovetrax {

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
  // Digits alone follow; the magnitude is refused once it passes 32 bits.
  const char* const first = text.data() + pos;
  const char* const last = text.data() + text.size();
  if (*first == '+' || *first == '-') return std::nullopt;
  // One above the largest int32, because -2147483648 is valid; +2147483648 passes this limit and
  // is refused by the final range test. $FFFFFFFF exceeds it, so it is refused, not read as -1.
  constexpr std::uint64_t kLimit = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::uint64_t digits = 0;
  const std::from_chars_result end = std::from_chars(first, last, digits, base);
  if (end.ec != std::errc() || end.ptr != last || digits > kLimit) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(digits);
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace dovetrax
