// The arithmetic of a parity layout; see parity_layout.h for the rule.
#include "parity/parity_layout.h"

#include <algorithm>

namespace dovetrax {

namespace {
// The sum is taken in 64 bits, so 32-bit operands cannot wrap it; b must not be zero.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }
}  // namespace

// The order matters: groups is known to be non-zero before CeilDiv divides by it, and stripes
// before StripeBase64Bytes does.
bool LayoutHolds(const ParityLayout& l) {
  if (l.data_parts < 1 || l.data_parts > kMostDataParts) return false;
  if (l.stripes != kParityStripes) return false;
  if (l.parity_shards < 1 || l.parity_shards > kMostParity) return false;
  if (l.groups < 1 || l.groups > l.data_parts) return false;
  // The rounded-up quotient is the size of group 1, the largest. With 255 data parts and P 3, one
  // group makes 258 shards and is refused; two groups make 128 + 3 = 131.
  if (CeilDiv(l.data_parts, l.groups) + l.parity_shards > kMostCodeShards) return false;
  if (l.stripes_per_part < 1 || l.stripes_per_part > GroupParityStripes(l)) return false;
  if (l.longest_body > kLongestBody) return false;
  return StripeBase64Bytes(l) * l.stripes_per_part <= kLargestPartBytes;
}

std::uint32_t StripeLength(const ParityLayout& l) {
  return static_cast<std::uint32_t>(CeilDiv(l.longest_body, l.stripes));
}

std::uint32_t GroupOf(const ParityLayout& l, std::uint32_t data_part) { return (data_part - 1) % l.groups + 1; }

std::uint32_t MemberIndex(const ParityLayout& l, std::uint32_t data_part) { return (data_part - 1) / l.groups; }

// Counts the part numbers group, group + G, ... up to N. For N 7 and G 3 the groups hold 3, 2 and
// 2 parts. A group past N is answered first, since the unsigned subtraction would wrap.
std::uint32_t GroupSize(const ParityLayout& l, std::uint32_t group) {
  return group > l.data_parts ? 0 : (l.data_parts - group) / l.groups + 1;
}

// The inverse of GroupOf and MemberIndex: with G 3, part 5 is member 1 of group 2, and 2 + 1 x 3 =
// 5.
std::uint32_t MemberPart(const ParityLayout& l, std::uint32_t group, std::uint32_t member) {
  return group + member * l.groups;
}

std::uint32_t GroupParityStripes(const ParityLayout& l) { return l.parity_shards * l.stripes; }

std::uint32_t PartsPerGroup(const ParityLayout& l) {
  return static_cast<std::uint32_t>(CeilDiv(GroupParityStripes(l), l.stripes_per_part));
}

std::uint32_t ParityParts(const ParityLayout& l) { return l.groups * PartsPerGroup(l); }

// Needs a part number from 1 to ParityParts; beyond it the subtraction for stripe_count can wrap.
// With P 3, S 4, T 5, G 2, part 5 is in group 1, starts at stripe 2 x 5 = 10 and carries min(5, 12
// - 10) = 2.
ParityPlace PlaceOf(const ParityLayout& l, std::uint32_t parity_part) {
  ParityPlace place;
  place.group = (parity_part - 1) % l.groups + 1;
  place.first_stripe = (parity_part - 1) / l.groups * l.stripes_per_part;
  place.stripe_count = std::min(l.stripes_per_part, GroupParityStripes(l) - place.first_stripe);
  return place;
}

std::uint32_t StripeBase64Characters(const ParityLayout& l) {
  return static_cast<std::uint32_t>(CeilDiv(StripeLength(l), 3) * 4);
}

std::uint32_t StripeBase64Lines(const ParityLayout& l) {
  return static_cast<std::uint32_t>(CeilDiv(StripeBase64Characters(l), kBase64LineLength));
}

// For L 57344 a stripe is 14336 bytes, so 19116 characters on 319 lines, and 19116 + 638 = 19754
// bytes.
std::uint64_t StripeBase64Bytes(const ParityLayout& l) {
  return std::uint64_t{StripeBase64Characters(l)} + 2u * StripeBase64Lines(l);
}

}  // namespace dovetrax
