// Decoding a VEK text back into the file it records, in the current
// directory.
#pragma once

#include <cstddef>
#include <string>

#include "vek/outcome.h"

namespace dovetrax::vek {

// Blocks of this many bytes of text are read, and of decoded bytes written.
inline constexpr std::size_t kDecodeBlock = 512 * 1024;
inline constexpr std::size_t kDecodeOutputBlock = 512 * 1024;

// Decodes the text open as `fd` (named `path` on the command line). The
// file is written to a temporary file and put under its restored name only
// when the whole text has been verified; an existing file of that name is
// never replaced (one with the same bytes counts as success).
Outcome DecodeFile(int fd, const std::string& path);

// Checks the text open as `fd` as DecodeFile does, writing nothing.
Outcome CheckText(int fd, const std::string& path);

}  // namespace dovetrax::vek
