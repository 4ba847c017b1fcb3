// The number syntax of K-bytes replies: an optional + or - sign, then
// decimal digits or $ and hexadecimal digits, filling the whole text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dovetrax {

// The value, or nothing when the text is not such a number or does not fit
// 32 bits.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

}  // namespace dovetrax
