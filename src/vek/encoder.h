// Encoding a file as a VEK text NAME.VEK in the current directory.
#pragma once

#include <cstddef>
#include <string>

#include "vek/outcome.h"

namespace dovetrax::vek {

// Blocks of this many bytes are read; a whole number of body lines.
inline constexpr std::size_t kEncodeBlock = 45 * 8192;

// Encodes the regular file open as `fd`, named `path` on the command line.
// The text is written to a temporary file and put in place as NAME.VEK only
// when complete, replacing an earlier NAME.VEK; when the current directory
// holds NAME.VEK under another letter case, that file is the one replaced.
Outcome EncodeFile(int fd, const std::string& path);

}  // namespace dovetrax::vek
