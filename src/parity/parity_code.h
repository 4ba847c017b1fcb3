// Reed-Solomon over GF(2^8), by the erasure-code routines of ISA-L: a
// Cauchy matrix whose first rows are the identity, so data shards travel as
// they are and the other rows make the parity shards. Both directions work
// one source shard at a time, so that no more than the shards being made
// are ever held: the encoder adds each data shard into the parity shards,
// the decoder adds each surviving shard into the shards being rebuilt, in
// any order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vek/crc32.h"

namespace dovetrax {

// The CRC-32 of A followed by B, from the CRC-32s of both and B's length.
std::uint32_t Crc32Combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b);

// Parity shards `first` to `first + count - 1` of the code of one group:
// `data_shards` data and `parity_shards` parity shards, at most 255 in all.
class ParityEncoderTables {
 public:
  ParityEncoderTables(std::uint32_t data_shards, std::uint32_t parity_shards, std::uint32_t first,
                      std::uint32_t count);
  // Adds data shard `member`'s bytes into the parity shards: parity[r]
  // (shard first + r) receives the bytes at the same offset within it.
  void Add(std::uint32_t member, const std::uint8_t* bytes, std::size_t size, std::uint8_t* const* parity) const;
  std::uint32_t count() const { return count_; }

 private:
  std::uint32_t data_shards_;
  std::uint32_t count_;
  std::vector<std::uint8_t> tables_;
};

// Rebuilds the lost data shards of one code from the others and as many
// parity shards as were lost. The sources are the data shards not lost, in
// member order, then the parity shards given, in their order.
class ParityDecoderTables {
 public:
  // False from Valid() when the shards named do not make a code: a parity
  // shard for every lost one, each named once and within the code.
  ParityDecoderTables(std::uint32_t data_shards, std::uint32_t parity_shards, const std::vector<std::uint32_t>& lost,
                      const std::vector<std::uint32_t>& parity);
  bool Valid() const { return valid_; }
  // Adds source `position` into the lost shards being rebuilt.
  void Add(std::uint32_t position, const std::uint8_t* bytes, std::size_t size, std::uint8_t* const* rebuilt) const;

 private:
  std::uint32_t data_shards_;
  std::uint32_t lost_count_;
  bool valid_ = false;
  std::vector<std::uint8_t> tables_;
};

}  // namespace dovetrax
