// Whether the lines of a piece of a text (a part in NAME.VEK, in the
// scratch file beside it, or held in memory) pass vek's line checks: the
// first at its given number, or, where that is not known, at the one its
// own check gives, and each after it at the next. This tells a sound copy
// of a part from a damaged one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/files/region_file.h"

namespace dovetrax {

// `bytes`: whole lines, each ending in CR LF. False when a line fails its
// check; an empty text passes.
bool LinesCheck(std::string_view bytes, std::optional<std::uint64_t> first_line);

// The same for `bytes` bytes of `file` from `offset`; false too when they
// cannot be read.
bool RegionLinesCheck(RegionFile& file, std::uint64_t offset, std::uint64_t bytes,
                      std::optional<std::uint64_t> first_line);

}  // namespace dovetrax
