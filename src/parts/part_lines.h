// The lines a writer puts around the body of a part: the subject of its
// message, its header and its trailer.
#pragma once

#include <cstdint>

#include "text/short_text.h"

namespace dovetrax {

ShortText SubjectLine(const ShortText& main_name, std::uint32_t part, std::uint32_t total);
ShortText HeaderLine(const ShortText& file_size_text);
ShortText TrailerLine(const ShortText& checksum_text, std::uint32_t part, std::uint32_t total,
                      const ShortText& main_name);

}  // namespace dovetrax
