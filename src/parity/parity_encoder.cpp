// ParityEncoder: a body's byte at offset o lies in stripe o / W; it is added
// into every parity shard of that stripe position, at the same offset.
#include "parity/parity_encoder.h"

#include <algorithm>

namespace dovetrax {

ParityEncoder::ParityEncoder(const ParityLayout& layout)
    : layout_(layout), width_(StripeLength(layout)), parity_(layout.groups), entries_(layout.groups) {
  for (std::uint32_t g = 1; g <= layout.groups; ++g) {
    parity_[g - 1].assign(std::size_t{GroupParityStripes(layout)} * width_, 0);
    entries_[g - 1].reserve(GroupSize(layout, g));
  }
}

const ParityEncoderTables& ParityEncoder::TablesFor(std::uint32_t members) {
  std::unique_ptr<ParityEncoderTables>& tables = tables_[members];
  if (!tables) tables = std::make_unique<ParityEncoderTables>(members, layout_.parity_shards);
  return *tables;
}

void ParityEncoder::BeginBody(std::uint32_t data_part) {
  part_ = data_part;
  offset_ = 0;
  crc_ = 0;
  if (data_part < 1 || data_part > layout_.data_parts) {
    fits_ = false;
    current_ = nullptr;
    return;
  }
  current_ = &TablesFor(GroupSize(layout_, GroupOf(layout_, data_part)));
}

void ParityEncoder::AddBytes(const std::uint8_t* bytes, std::size_t size) {
  crc_ = Crc32(crc_, bytes, size);
  if (current_ == nullptr) return;
  if (offset_ + size > layout_.longest_body) {
    fits_ = false;
    offset_ += size;
    return;
  }
  const std::uint32_t group = GroupOf(layout_, part_);
  const std::uint32_t member = MemberIndex(layout_, part_);
  std::uint8_t* stripes = parity_[group - 1].data();
  std::uint8_t* shards[kMostCodeShards];
  while (size > 0) {
    const std::uint64_t position = offset_ / width_;
    const std::uint64_t within = offset_ % width_;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, width_ - within));
    for (std::uint32_t p = 0; p < layout_.parity_shards; ++p) {
      shards[p] = stripes + (std::size_t{p} * layout_.stripes + position) * width_ + within;
    }
    current_->Add(member, bytes, piece, shards);
    bytes += piece;
    size -= piece;
    offset_ += piece;
  }
}

void ParityEncoder::EndBody() {
  if (part_ < 1 || part_ > layout_.data_parts) return;
  std::vector<BodyEntry>& entries = entries_[GroupOf(layout_, part_) - 1];
  // Bodies come in part order; the manifest lists them in member order.
  if (entries.size() != MemberIndex(layout_, part_)) fits_ = false;
  entries.push_back(BodyEntry{static_cast<std::uint32_t>(std::min<std::uint64_t>(offset_, UINT32_MAX)), crc_});
  current_ = nullptr;
}

const std::uint8_t* ParityEncoder::PartStripes(std::uint32_t parity_part) const {
  const ParityPlace place = PlaceOf(layout_, parity_part);
  return parity_[place.group - 1].data() + std::size_t{place.first_stripe} * width_;
}

}  // namespace dovetrax
