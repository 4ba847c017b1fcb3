// The lines a writer puts around the body of a part: the subject of its
// message, its header and its trailer; and what a reader takes back from a
// header.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/short_text.h"

namespace dovetrax {

ShortText SubjectLine(const ShortText& main_name, std::uint32_t part, std::uint32_t total);
ShortText HeaderLine(const ShortText& file_size_text);
ShortText TrailerLine(const ShortText& checksum_text, std::uint32_t part, std::uint32_t total,
                      const ShortText& main_name);

// The size of the text file that a header line gives ("File Size: 1234
// Bytes."); nothing when it gives none.
std::optional<std::uint64_t> HeaderTextSize(std::string_view header_line);

}  // namespace dovetrax
