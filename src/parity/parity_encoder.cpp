// ParityEncoder: a body's byte at offset o lies in stripe position o / W; it
// is added into the parity shards of that position that the run makes, at
// the same offset. Parity stripe q of a group is shard q / S of position
// q % S, so a run's stripes q0 .. q1 - 1 of a group are, at each position,
// a run of shards.
#include "parity/parity_encoder.h"

#include <algorithm>

namespace dovetrax {

namespace {
// ceil((stripe - s) / S), or 0 when the stripe is not past s.
std::uint32_t CeilDiv(std::uint32_t stripe, std::uint32_t s, std::uint32_t stripes) {
  return stripe > s ? (stripe - s + stripes - 1) / stripes : 0;
}
}  // namespace

std::vector<std::pair<std::uint32_t, std::uint32_t>> ParityPasses(const ParityLayout& layout, std::uint64_t budget) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> passes;
  const std::uint32_t parts = ParityParts(layout);
  const std::uint64_t width = StripeLength(layout);
  std::uint32_t first = 1;
  std::uint64_t held = 0;
  for (std::uint32_t j = 1; j <= parts; ++j) {
    const std::uint64_t bytes = std::uint64_t{PlaceOf(layout, j).stripe_count} * width;
    if (j > first && held + bytes > budget) {
      passes.emplace_back(first, j);
      first = j;
      held = 0;
    }
    held += bytes;
  }
  passes.emplace_back(first, parts + 1);
  return passes;
}

ParityEncoder::ParityEncoder(const ParityLayout& layout, std::uint32_t first, std::uint32_t end)
    : layout_(layout),
      width_(StripeLength(layout)),
      groups_(layout.groups),
      entries_(layout.groups),
      given_(std::size_t{layout.data_parts} + 1, false) {
  // A run of part numbers holds a run of stripes of each group.
  for (GroupParity& group : groups_) group.first_stripe = GroupParityStripes(layout);
  for (std::uint32_t j = first; j < end; ++j) {
    const ParityPlace place = PlaceOf(layout, j);
    GroupParity& group = groups_[place.group - 1];
    group.first_stripe = std::min(group.first_stripe, place.first_stripe);
    group.end_stripe = std::max(group.end_stripe, place.first_stripe + place.stripe_count);
  }
  for (std::uint32_t g = 1; g <= layout.groups; ++g) {
    GroupParity& group = groups_[g - 1];
    entries_[g - 1].resize(GroupSize(layout, g));
    if (group.first_stripe >= group.end_stripe) continue;
    group.stripes.assign(std::size_t{group.end_stripe - group.first_stripe} * width_, 0);
    const std::uint32_t members = GroupSize(layout, g);
    for (std::uint32_t s = 0; s < layout.stripes; ++s) {
      // Shards p with first_stripe <= p x S + s < end_stripe.
      const std::uint32_t low = CeilDiv(group.first_stripe, s, layout.stripes);
      const std::uint32_t high = CeilDiv(group.end_stripe, s, layout.stripes);
      if (high <= low) continue;
      std::unique_ptr<ParityEncoderTables>& tables = tables_[{members, low, high - low}];
      if (!tables) tables = std::make_unique<ParityEncoderTables>(members, layout.parity_shards, low, high - low);
      group.slices[s] = Slice{low, high - low, tables.get()};
    }
  }
}

void ParityEncoder::BeginBody(std::uint32_t data_part) {
  part_ = data_part;
  offset_ = 0;
  crc_ = 0;
  current_ = nullptr;
  if (data_part < 1 || data_part > layout_.data_parts) {
    fits_ = false;
    return;
  }
  GroupParity& group = groups_[GroupOf(layout_, data_part) - 1];
  if (!group.stripes.empty()) current_ = &group;
  member_ = MemberIndex(layout_, data_part);
}

void ParityEncoder::AddBytes(const std::uint8_t* bytes, std::size_t size) {
  crc_ = Crc32(crc_, bytes, size);
  if (offset_ + size > layout_.longest_body) fits_ = false;
  if (current_ == nullptr || !fits_) {
    offset_ += size;
    return;
  }
  std::uint8_t* shards[kMostCodeShards];
  while (size > 0) {
    const std::uint64_t position = offset_ / width_;
    const std::uint64_t within = offset_ % width_;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, width_ - within));
    const Slice& slice = current_->slices[position];
    if (slice.count > 0) {
      for (std::uint32_t r = 0; r < slice.count; ++r) {
        const std::uint32_t stripe = (slice.first + r) * layout_.stripes + static_cast<std::uint32_t>(position);
        shards[r] = current_->stripes.data() + std::size_t{stripe - current_->first_stripe} * width_ + within;
      }
      slice.tables->Add(member_, bytes, piece, shards);
    }
    bytes += piece;
    size -= piece;
    offset_ += piece;
  }
}

void ParityEncoder::EndBody() {
  if (part_ < 1 || part_ > layout_.data_parts) return;
  // The manifest lists the bodies in member order, whatever order they came in.
  if (given_[part_]) {
    fits_ = false;
  } else {
    given_[part_] = true;
    ++given_count_;
  }
  entries_[GroupOf(layout_, part_) - 1][MemberIndex(layout_, part_)] =
      BodyEntry{static_cast<std::uint32_t>(std::min<std::uint64_t>(offset_, UINT32_MAX)), crc_};
  current_ = nullptr;
}

const std::uint8_t* ParityEncoder::PartStripes(std::uint32_t parity_part) const {
  const ParityPlace place = PlaceOf(layout_, parity_part);
  const GroupParity& group = groups_[place.group - 1];
  return group.stripes.data() + std::size_t{place.first_stripe - group.first_stripe} * width_;
}

}  // namespace dovetrax
