// The name of part file i of a set: NAME.!i.
#pragma once

#include <cstdint>

#include "text/short_text.h"

namespace dovetrax {

ShortText PartFileName(const ShortText& stem, std::uint32_t part);  // NAME.!i

}  // namespace dovetrax
