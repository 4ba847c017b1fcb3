// The ISA-L calls behind the parity code, and zlib's for joining CRC-32s;
// nothing here does field arithmetic of its own.
#include "parity/parity_code.h"

#include <isa-l/erasure_code.h>
#include <zlib.h>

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

std::uint32_t Crc32Combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) {
  return static_cast<std::uint32_t>(crc32_combine(crc_a, crc_b, static_cast<z_off_t>(length_b)));
}

ParityEncoderTables::ParityEncoderTables(std::uint32_t data_shards, std::uint32_t parity_shards, std::uint32_t first,
                                         std::uint32_t count)
    : data_shards_(data_shards), count_(count) {
  const std::vector<std::uint8_t> matrix = CodeMatrix(data_shards, parity_shards);
  tables_.resize(std::size_t{32} * data_shards * count);
  ec_init_tables(static_cast<int>(data_shards), static_cast<int>(count),
                 const_cast<std::uint8_t*>(matrix.data()) + std::size_t{data_shards} * (data_shards + first),
                 tables_.data());
}

void ParityEncoderTables::Add(std::uint32_t member, const std::uint8_t* bytes, std::size_t size,
                              std::uint8_t* const* parity) const {
  InPieces(size, [&](std::size_t offset, int piece) {
    std::array<std::uint8_t*, kMostCodeShards> at;
    for (std::uint32_t p = 0; p < count_; ++p) at[p] = parity[p] + offset;
    ec_encode_data_update(piece, static_cast<int>(data_shards_), static_cast<int>(count_), static_cast<int>(member),
                          const_cast<std::uint8_t*>(tables_.data()), const_cast<std::uint8_t*>(bytes + offset),
                          at.data());
  });
}

// With the data shards that survive, a lost shard d[l] is a sum over the
// parity shards given and the surviving data shards. For the parity rows R
// and the lost columns L of the Cauchy part C, A = C[R][L] is square and
// invertible (any square part of a Cauchy matrix is):
//   d[L] = A^-1 parity[R] + A^-1 C[R][good] d[good]
// so only a k x k matrix is inverted, k the number lost.
ParityDecoderTables::ParityDecoderTables(std::uint32_t data_shards, std::uint32_t parity_shards,
                                         const std::vector<std::uint32_t>& lost,
                                         const std::vector<std::uint32_t>& parity)
    : data_shards_(data_shards), lost_count_(static_cast<std::uint32_t>(lost.size())) {
  const std::uint32_t n = data_shards;
  const std::uint32_t k = lost_count_;
  if (n == 0 || k == 0 || k > n || n + parity_shards > kMostCodeShards || parity.size() != k) return;
  std::vector<bool> is_lost(n, false);
  for (const std::uint32_t member : lost) {
    if (member >= n || is_lost[member]) return;
    is_lost[member] = true;
  }
  std::vector<bool> used(parity_shards, false);
  for (const std::uint32_t p : parity) {
    if (p >= parity_shards || used[p]) return;
    used[p] = true;
  }
  const std::vector<std::uint8_t> matrix = CodeMatrix(n, parity_shards);
  const auto c = [&](std::uint32_t p, std::uint32_t column) { return matrix[std::size_t{n + p} * n + column]; };
  std::vector<std::uint8_t> a(std::size_t{k} * k);
  for (std::uint32_t r = 0; r < k; ++r) {
    for (std::uint32_t col = 0; col < k; ++col) a[std::size_t{r} * k + col] = c(parity[r], lost[col]);
  }
  std::vector<std::uint8_t> inverse(std::size_t{k} * k);
  if (gf_invert_matrix(a.data(), inverse.data(), static_cast<int>(k)) != 0) return;
  // Row l of the decoding matrix: the surviving data shards in member
  // order, then the parity shards in the order given.
  std::vector<std::uint8_t> rows(std::size_t{k} * n, 0);
  for (std::uint32_t l = 0; l < k; ++l) {
    std::uint8_t* row = rows.data() + std::size_t{l} * n;
    std::uint32_t source = 0;
    for (std::uint32_t j = 0; j < n; ++j) {
      if (is_lost[j]) continue;
      std::uint8_t sum = 0;
      for (std::uint32_t r = 0; r < k; ++r) sum ^= gf_mul(inverse[std::size_t{l} * k + r], c(parity[r], j));
      row[source++] = sum;
    }
    for (std::uint32_t r = 0; r < k; ++r) row[source++] = inverse[std::size_t{l} * k + r];
  }
  tables_.resize(std::size_t{32} * n * k);
  ec_init_tables(static_cast<int>(n), static_cast<int>(k), rows.data(), tables_.data());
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
