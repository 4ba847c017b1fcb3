// The byte pass in 32-byte lanes. This file alone is built for processors
// with AVX2 (CMakeLists.txt); SumBytes calls it only where the processor
// has them.
#include "vek/byte_sums.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace dovetrax {

#if defined(__AVX2__)
namespace {

struct Avx2Lanes {
  using Vector = __m256i;
  static Vector Zero() { return _mm256_setzero_si256(); }
  static Vector Splat(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }
  static Vector Load(const unsigned char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static Vector AddByteSums(Vector sums, Vector bytes) {
    // Gives four 64-bit sums of eight bytes each; SumBytesInLanes also uses it to empty the CR
    // counters into wider ones.
    return _mm256_add_epi64(sums, _mm256_sad_epu8(bytes, _mm256_setzero_si256()));
  }
  static Vector CountEqual(Vector counts, Vector bytes, Vector c) {
    // Equal bytes compare as -1, so subtraction counts up; 63 rounds of four loads reach 252 at
    // most.
    return _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(bytes, c));
  }
  static Vector MarkEqual(Vector marks, Vector bytes, Vector c) {
    return _mm256_or_si256(marks, _mm256_cmpeq_epi8(bytes, c));
  }
  static std::uint64_t Total(Vector quads) {
    // The aligned store faults on an address that is not a multiple of 32.
    alignas(32) std::uint64_t quarters[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(quarters), quads);
    return quarters[0] + quarters[1] + quarters[2] + quarters[3];
  }
  static bool Any(Vector marks) { return _mm256_movemask_epi8(marks) != 0; }
};

}  // namespace

std::size_t SumBytesAvx2(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  // The processor is asked once, on the first call.
  static const bool has_lanes = __builtin_cpu_supports("avx2");
  // Leaving here avoids the loop's AVX2 instructions, and SumBytes then starts the sixteen-byte
  // pass at the first byte.
  if (!has_lanes) return 0;
  return SumBytesInLanes<Avx2Lanes>(bytes, count, totals);
}
#else
std::size_t SumBytesAvx2(const unsigned char*, std::size_t, BlockTotals&) { return 0; }
#endif

}  // namespace dovetrax
