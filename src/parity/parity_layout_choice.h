// The writer's rule for a set's parity layout. For every T (parity stripes
// per parity part) from the most that fit down to 1, the fewest groups G
// whose code (at most 255 shards) and whose largest parity part, envelope
// and manifest included, stay within K x 1024 bytes; of these the one with
// the fewest parity parts G x ceil(P x S / T), the larger T on a tie.
#pragma once

#include <cstdint>
#include <optional>

#include "parity/parity_layout.h"
#include "parity/parity_part_format.h"

namespace dovetrax {

// Nothing when no layout fits: a K too small for the bodies.
std::optional<ParityLayout> ChooseParityLayout(std::uint32_t data_parts, std::uint32_t parity,
                                               std::uint32_t longest_body, std::uint32_t k,
                                               const ParityFraming& framing);

}  // namespace dovetrax
