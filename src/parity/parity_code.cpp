// The ISA-L calls behind the parity code; nothing here does field
// arithmetic of its own.
#include "parity/parity_code.h"

#include <isa-l/crc.h>
#include <isa-l/erasure_code.h>

#include <array>

#include "parity/parity_layout.h"

namespace dovetrax {

namespace {

// The (n + p) x n Cauchy matrix, identity on top.
std::vector<std::uint8_t> CodeMatrix(std::uint32_t n, std::uint32_t p) {
  std::vector<std::uint8_t> matrix(std::size_t{n + p} * n);
  gf_gen_cauchy1_matrix(matrix.data(), static_cast<int>(n + p), static_cast<int>(n));
  return matrix;
}

// ISA-L takes an int length; a shard is far below it, but the calls are
// cut into pieces that fit all the same.
template <typename Call>
void InPieces(std::size_t size, Call call) {
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (std::size_t done = 0; done < size;) {
    const std::size_t piece = size - done < kPiece ? size - done : kPiece;
    call(done, static_cast<int>(piece));
    done += piece;
  }
}

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t size) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  InPieces(size, [&](std::size_t offset, int piece) {
    crc = crc32_gzip_refl(crc, data + offset, static_cast<std::uint64_t>(piece));
  });
  return crc;
}

ParityEncoderTables::ParityEncoderTables(std::uint32_t data_shards, std::uint32_t parity_shards)
    : data_shards_(data_shards), parity_shards_(parity_shards) {
  std::vector<std::uint8_t> matrix = CodeMatrix(data_shards, parity_shards);
  tables_.resize(std::size_t{32} * data_shards * parity_shards);
  ec_init_tables(static_cast<int>(data_shards), static_cast<int>(parity_shards),
                 matrix.data() + std::size_t{data_shards} * data_shards, tables_.data());
}

void ParityEncoderTables::Add(std::uint32_t member, const std::uint8_t* bytes, std::size_t size,
                              std::uint8_t* const* parity) const {
  InPieces(size, [&](std::size_t offset, int piece) {
    std::array<std::uint8_t*, kMostCodeShards> at;
    for (std::uint32_t p = 0; p < parity_shards_; ++p) at[p] = parity[p] + offset;
    ec_encode_data_update(piece, static_cast<int>(data_shards_), static_cast<int>(parity_shards_),
                          static_cast<int>(member), const_cast<std::uint8_t*>(tables_.data()),
                          const_cast<std::uint8_t*>(bytes + offset), at.data());
  });
}

ParityDecoderTables::ParityDecoderTables(std::uint32_t data_shards, std::uint32_t parity_shards,
                                         const std::vector<std::uint32_t>& survivors,
                                         const std::vector<std::uint32_t>& lost)
    : data_shards_(data_shards), lost_count_(static_cast<std::uint32_t>(lost.size())) {
  const std::uint32_t n = data_shards;
  if (n == 0 || n + parity_shards > kMostCodeShards || survivors.size() != n || lost.empty()) return;
  std::vector<bool> seen(n + parity_shards, false);
  for (const std::uint32_t shard : survivors) {
    if (shard >= n + parity_shards || seen[shard]) return;
    seen[shard] = true;
  }
  for (const std::uint32_t member : lost) {
    if (member >= n || seen[member]) return;
  }
  const std::vector<std::uint8_t> matrix = CodeMatrix(n, parity_shards);
  // The rows of the survivors, inverted, turn the survivors back into
  // the data shards; the rows of the lost members are all that is kept.
  std::vector<std::uint8_t> chosen(std::size_t{n} * n);
  for (std::uint32_t r = 0; r < n; ++r) {
    for (std::uint32_t c = 0; c < n; ++c) chosen[std::size_t{r} * n + c] = matrix[std::size_t{survivors[r]} * n + c];
  }
  std::vector<std::uint8_t> inverse(std::size_t{n} * n);
  if (gf_invert_matrix(chosen.data(), inverse.data(), static_cast<int>(n)) != 0) return;
  std::vector<std::uint8_t> rows(std::size_t{lost_count_} * n);
  for (std::uint32_t r = 0; r < lost_count_; ++r) {
    for (std::uint32_t c = 0; c < n; ++c) rows[std::size_t{r} * n + c] = inverse[std::size_t{lost[r]} * n + c];
  }
  tables_.resize(std::size_t{32} * n * lost_count_);
  ec_init_tables(static_cast<int>(n), static_cast<int>(lost_count_), rows.data(), tables_.data());
  valid_ = true;
}

void ParityDecoderTables::Add(std::uint32_t position, const std::uint8_t* bytes, std::size_t size,
                              std::uint8_t* const* rebuilt) const {
  InPieces(size, [&](std::size_t offset, int piece) {
    std::array<std::uint8_t*, kMostCodeShards> at;
    for (std::uint32_t r = 0; r < lost_count_; ++r) at[r] = rebuilt[r] + offset;
    ec_encode_data_update(piece, static_cast<int>(data_shards_), static_cast<int>(lost_count_),
                          static_cast<int>(position), const_cast<std::uint8_t*>(tables_.data()),
                          const_cast<std::uint8_t*>(bytes + offset), at.data());
  });
}

}  // namespace dovetrax
