// The memory the system has available.
#pragma once

#include <cstdint>

namespace dovetrax {

// In kilobytes; 0 when unknown.
std::int64_t FreeMemoryKilobytes();

}  // namespace dovetrax
