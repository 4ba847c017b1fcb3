// The directory search for an ordinary file by its DOS name: whether one
// is there, and its size.
#pragma once

#include <cstdint>
#include <optional>

#include "text/short_text.h"

namespace dovetrax {

// Directory search with attribute 32: true when the name (which may carry a
// directory, and wildcards in its last component) matches at least one
// regular file, or a link to one. Directories, devices, pipes and sockets do
// not count; neither do hidden files (names beginning with a dot).
bool FileExists(const ShortText& name);

// Size in bytes of the first regular file that the name matches.
std::optional<std::uint64_t> FindFileSize(const ShortText& name);

}  // namespace dovetrax
