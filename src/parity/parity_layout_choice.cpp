// ChooseParityLayout: tries each T and, for it, group sizes from the
// largest down, so the first fit is the fewest groups.
#include "parity/parity_layout_choice.h"

#include <algorithm>

namespace dovetrax {

namespace {

// The fewest groups for T, or nothing.
std::optional<ParityLayout> FewestGroups(ParityLayout layout, const ParityFraming& framing, std::uint64_t limit) {
  const std::uint32_t largest = std::min(layout.data_parts, kMostCodeShards - layout.parity_shards);
  for (std::uint32_t size = largest; size >= 1; --size) {
    layout.groups = (layout.data_parts + size - 1) / size;
    if (LayoutHolds(layout) && LargestParityPartBytes(framing, layout) <= limit) return layout;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ParityLayout> ChooseParityLayout(std::uint32_t data_parts, std::uint32_t parity,
                                               std::uint32_t longest_body, std::uint32_t k,
                                               const ParityFraming& framing) {
  if (data_parts < 1 || data_parts > kMostDataParts || parity < 1 || parity > kMostParity) return std::nullopt;
  ParityLayout layout;
  layout.data_parts = data_parts;
  layout.parity_shards = parity;
  layout.longest_body = longest_body;
  layout.stripes_per_part = 1;
  const std::uint64_t limit = std::uint64_t{k} * 1024;
  std::optional<ParityLayout> best;
  for (std::uint32_t t = GroupParityStripes(layout); t >= 1; --t) {
    layout.stripes_per_part = t;
    if (std::uint64_t{t} * StripeBase64Bytes(layout) > limit) continue;
    const std::optional<ParityLayout> fit = FewestGroups(layout, framing, limit);
    if (fit && (!best || ParityParts(*fit) < ParityParts(*best))) best = fit;
  }
  return best;
}

}  // namespace dovetrax
