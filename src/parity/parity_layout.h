// The shape of a set's parity: how the data parts are dealt into groups,
// how each body is cut into stripes, and which parity stripes each parity
// part carries. All numbers here are counts of the set; a layout read from
// a parity part is checked with LayoutHolds before anything is sized by it.
//
// Data part i (1-based) is member (i - 1) / G of group (i - 1) % G + 1.
// Within a group, parity stripe q (0-based, 0 to P x S - 1) is parity shard
// q / S of stripe position q % S. Parity part j carries stripes
// c x T to c x T + T - 1 (fewer at the end) of group (j - 1) % G + 1, where
// c = (j - 1) / G: the groups take turns, so that a run of lost messages
// falls on several groups.
#pragma once

#include <cstdint>

#include "parts/part_name.h"

namespace dovetrax {

inline constexpr std::uint32_t kParityStripes = 4;       // S
inline constexpr std::uint32_t kMostCodeShards = 255;    // data + parity shards of one code
inline constexpr std::uint32_t kMostParity = 64;         // P
inline constexpr std::uint32_t kMostDataParts = kMostParts;   // N
// The longest body a part can hold: 14 x 255 lines of 255 characters with
// CR LF.
inline constexpr std::uint32_t kLongestBody = 14u * 255u * 257u;
// The base64 bytes (line ends included) of one parity part may not pass
// the largest part size.
inline constexpr std::uint32_t kLargestPartBytes = 255u * 1024u;
// Base64 characters on one line of parity.
inline constexpr std::uint32_t kBase64LineLength = 60;

struct ParityLayout {
  std::uint32_t data_parts = 0;        // N
  std::uint32_t parity_shards = 0;     // P, per stripe position and group
  std::uint32_t stripes = kParityStripes;  // S
  std::uint32_t stripes_per_part = 0;  // T
  std::uint32_t groups = 0;            // G
  std::uint32_t longest_body = 0;      // L

  bool operator==(const ParityLayout&) const = default;
};

// Where parity part j stands: its group (1-based), the first stripe it
// carries (0-based within the group) and how many it carries.
struct ParityPlace {
  std::uint32_t group = 0;
  std::uint32_t first_stripe = 0;
  std::uint32_t stripe_count = 0;

  bool operator==(const ParityPlace&) const = default;
};

// True when every number is in range and the numbers fit each other: each
// group's code within 255 shards, a part's stripes within the largest part.
bool LayoutHolds(const ParityLayout& layout);

// Bytes of one stripe: L / S rounded up.
std::uint32_t StripeLength(const ParityLayout& layout);
std::uint32_t GroupOf(const ParityLayout& layout, std::uint32_t data_part);
std::uint32_t MemberIndex(const ParityLayout& layout, std::uint32_t data_part);
std::uint32_t GroupSize(const ParityLayout& layout, std::uint32_t group);
std::uint32_t MemberPart(const ParityLayout& layout, std::uint32_t group, std::uint32_t member);
// P x S: the parity stripes of one group.
std::uint32_t GroupParityStripes(const ParityLayout& layout);
std::uint32_t PartsPerGroup(const ParityLayout& layout);
// M: the parity parts of the set.
std::uint32_t ParityParts(const ParityLayout& layout);
ParityPlace PlaceOf(const ParityLayout& layout, std::uint32_t parity_part);

// Base64 characters and lines of one stripe, and its bytes with CR LF.
std::uint32_t StripeBase64Characters(const ParityLayout& layout);
std::uint32_t StripeBase64Lines(const ParityLayout& layout);
std::uint64_t StripeBase64Bytes(const ParityLayout& layout);

}  // namespace dovetrax
