// Whether the lines of a piece of a text file that a writer holds (a part
// in NAME.VEK or in the scratch file beside it) pass vek's line checks:
// the first at its given number, or, where that is not known, at the one
// its own check gives, and each after it at the next. This tells a sound
// copy of a part from a damaged one.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/files/text_file.h"

namespace dovetrax {

// `bytes` bytes from `offset`, whole lines each ending in CR LF. False when
// a line fails its check or the region cannot be read; an empty region
// passes.
bool RegionLinesCheck(TextWriter& file, std::uint64_t offset, std::uint64_t bytes,
                      std::optional<std::uint64_t> first_line);

}  // namespace dovetrax
