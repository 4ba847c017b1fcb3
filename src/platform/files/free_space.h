// Free space for the user on the current directory's file system.
#pragma once

#include <cstdint>

namespace dovetrax {

// In kilobytes; 0 when unknown.
std::int64_t FreeDiskKilobytes();

}  // namespace dovetrax
