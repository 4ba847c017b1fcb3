// The byte pass of the scan and of vek's totals, many bytes a step: the sum
// of the bytes, the number of CR bytes and whether a Ctrl-Z occurs. One loop serves every
// lane width; a width is a small set of operations on its vector type
// (Sse2Lanes here, Avx2Lanes in byte_sums_avx2.cpp, which is built for
// processors that have them and chosen at run time).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dovetrax {

inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kEndOfFileMark = 26;

// What one pass gathers: the sum of the bytes (reduced modulo 65536 at the
// end), the number of CR bytes and whether a byte 26 was met.
struct BlockTotals {
  std::uint64_t sum = 0;
  std::uint64_t lines = 0;
  bool end_mark = false;
};

// Four loads a round; the CRs are counted in byte-wide counters that are
// emptied before any of them can pass 255 (four counts a round, 63 rounds).
// Returns how many bytes it took: the rest is less than a round.
template <class Lanes>
inline std::size_t SumBytesInLanes(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  using Vector = typename Lanes::Vector;
  constexpr std::size_t kRoundBytes = 4 * sizeof(Vector);
  constexpr std::size_t kRoundsPerEmptying = 63;
  const Vector zero = Lanes::Zero();
  const Vector carriage_return = Lanes::Splat(kCarriageReturn);
  const Vector end_mark = Lanes::Splat(kEndOfFileMark);
  Vector sums = zero;
  Vector marks = zero;
  std::size_t rounds_left = count / kRoundBytes;
  const unsigned char* p = bytes;
  while (rounds_left > 0) {
    const std::size_t rounds = rounds_left < kRoundsPerEmptying ? rounds_left : kRoundsPerEmptying;
    rounds_left -= rounds;
    Vector crs = zero;
    for (const unsigned char* end = p + rounds * kRoundBytes; p != end; p += kRoundBytes) {
      for (std::size_t k = 0; k < 4; ++k) {
        const Vector chunk = Lanes::Load(p + sizeof(Vector) * k);
        sums = Lanes::AddByteSums(sums, chunk);
        crs = Lanes::CountEqual(crs, chunk, carriage_return);
        marks = Lanes::MarkEqual(marks, chunk, end_mark);
      }
    }
    totals.lines += Lanes::Total(Lanes::AddByteSums(zero, crs));
  }
  totals.sum += Lanes::Total(sums);
  totals.end_mark |= Lanes::Any(marks);
  return static_cast<std::size_t>(p - bytes);
}

// The pass thirty-two bytes a lane; 0 bytes taken where the processor
// lacks the lanes or the build cannot make them.
std::size_t SumBytesAvx2(const unsigned char* bytes, std::size_t count, BlockTotals& totals);

// The widest pass the processor has, then the narrower ones for the rest,
// added into `totals`.
void SumBytes(const unsigned char* bytes, std::size_t count, BlockTotals& totals);

// For tests: SumBytes in sixteen-byte lanes only, as on a processor
// without AVX2.
void KeepByteSumsToSixteenByteLanes(bool keep);

}  // namespace dovetrax
