// Reed-Solomon over GF(2^8), by the erasure-code routines of ISA-L: a
// Cauchy matrix whose first rows are the identity, so data shards travel as
// they are and the other rows make the parity shards. Both directions work
// one source shard at a time, so that no more than the shards being made
// are ever held: the encoder adds each data shard into the parity shards,
// the decoder adds each surviving shard into the shards being rebuilt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dovetrax {

// CRC-32 (the one of zlib and gzip), continued from `crc`.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t size);
inline std::uint32_t Crc32(std::string_view bytes) { return Crc32(0, bytes.data(), bytes.size()); }

// The code of one group: `data_shards` data and `parity_shards` parity
// shards, at most 255 in all.
class ParityEncoderTables {
 public:
  ParityEncoderTables(std::uint32_t data_shards, std::uint32_t parity_shards);
  // Adds data shard `member`'s bytes into the parity shards: parity[p]
  // receives the bytes at the same offset within its shard.
  void Add(std::uint32_t member, const std::uint8_t* bytes, std::size_t size, std::uint8_t* const* parity) const;
  std::uint32_t parity_shards() const { return parity_shards_; }

 private:
  std::uint32_t data_shards_;
  std::uint32_t parity_shards_;
  std::vector<std::uint8_t> tables_;
};

// Rebuilds lost data shards of one code from exactly as many survivors as
// there are data shards. Survivors are named by their shard index: members
// 0 to n - 1 are data, n + p is parity shard p.
class ParityDecoderTables {
 public:
  // False from Valid() when the survivors are too few, repeat, or name a
  // shard outside the code.
  ParityDecoderTables(std::uint32_t data_shards, std::uint32_t parity_shards,
                      const std::vector<std::uint32_t>& survivors, const std::vector<std::uint32_t>& lost);
  bool Valid() const { return valid_; }
  // Adds survivor `position` (its place in the survivors given) into the
  // lost shards being rebuilt.
  void Add(std::uint32_t position, const std::uint8_t* bytes, std::size_t size, std::uint8_t* const* rebuilt) const;

 private:
  std::uint32_t data_shards_;
  std::uint32_t lost_count_;
  bool valid_ = false;
  std::vector<std::uint8_t> tables_;
};

}  // namespace dovetrax
