// K-bytes replies against a plain model of the number rule: an optional +
// or -, then decimal digits or $ and hexadecimal digits, filling the whole
// text, and a value that fits 32 bits.
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "text/whole_number.h"

namespace dovetrax::fuzz {

namespace {

std::optional<std::int64_t> ModelNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const bool hex = !text.empty() && text[0] == '$';
  if (hex) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  constexpr std::int64_t kBeyond = std::int64_t{1} << 40;  // far past 32 bits, and no overflow
  std::int64_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + digit;
    if (value > kBeyond) value = kBeyond;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return value;
}

void CheckReply(std::string_view text) {
  const std::optional<std::int32_t> parsed = ParseWholeNumber(text);
  const std::optional<std::int64_t> model = ModelNumber(text);
  FUZZ_CHECK(parsed.has_value() == model.has_value());
  if (parsed) FUZZ_CHECK(*parsed == *model);
}

}  // namespace

void FuzzWholeNumber(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckReply(text);
  // The dialog keeps the first three characters of a reply.
  CheckReply(text.substr(0, 3));
}

}  // namespace dovetrax::fuzz
