// The name of part file i of a set: NAME.!i, and how many a set may have.
#pragma once

#include <cstdint>

#include "text/short_text.h"

namespace dovetrax {

// A set has at most this many parts: a trailer's total and number are
// read up to it, and a split that would need more is refused.
inline constexpr std::uint32_t kMostParts = 65535;

ShortText PartFileName(const ShortText& stem, std::uint32_t part);  // NAME.!i

}  // namespace dovetrax
