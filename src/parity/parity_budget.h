// The memory the parity of a split or a recover may hold at most: the
// encoder's parity stripes, a rebuild's parts. Work that needs more is done
// in passes within it, each pass reading the bodies once more.
#pragma once

#include <cstdint>

namespace dovetrax {

inline constexpr std::uint64_t kParityMemoryBudget = std::uint64_t{64} << 20;

// The budget: 64 MiB, or what DOVETRAX_PARITY_MEMORY names, in mebibytes
// ("16") or kibibytes ("512K"), so that a small machine or a test can ask
// for less.
std::uint64_t ParityMemoryBudget();

}  // namespace dovetrax
