// The byte pass in sixteen-byte lanes and one byte at a time, and the
// choice of the widest pass; see byte_sums.h.
#include "vek/byte_sums.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dovetrax {

namespace {

// One byte at a time, for what the wide pass leaves over.
void SumBytesOneByOne(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  for (std::size_t i = 0; i < count; ++i) {
    totals.sum += bytes[i];
    totals.lines += bytes[i] == kCarriageReturn;
    totals.end_mark |= bytes[i] == kEndOfFileMark;
  }
}

#if defined(__SSE2__)
struct Sse2Lanes {
  using Vector = __m128i;
  static Vector Zero() { return _mm_setzero_si128(); }
  static Vector Splat(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
  static Vector Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static Vector AddByteSums(Vector sums, Vector bytes) {
    // The differences from zero are the bytes themselves, added up eight at a time into two 64-bit
    // halves, at most 2040 per half and load.
    return _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
  }
  // A match compares as 0xFF, which is -1, so subtracting it raises that byte's counter by one.
  static Vector CountEqual(Vector counts, Vector bytes, Vector c) { return _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, c)); }
  static Vector MarkEqual(Vector marks, Vector bytes, Vector c) { return _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, c)); }
  static std::uint64_t Total(Vector halves) {
    // The aligned store below needs a 16-byte boundary.
    alignas(16) std::uint64_t both[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(both), halves);
    return both[0] + both[1];
  }
  // Marks are 0x00 or 0xFF per byte, so the top bit of each tells whether it ever matched.
  static bool Any(Vector marks) { return _mm_movemask_epi8(marks) != 0; }
};

std::size_t SumBytesSse2(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  return SumBytesInLanes<Sse2Lanes>(bytes, count, totals);
}
#else
// Zero bytes taken leaves the remainder to SumBytesOneByOne.
std::size_t SumBytesSse2(const unsigned char*, std::size_t, BlockTotals&) { return 0; }
#endif

bool sixteen_byte_lanes_only = false;

}  // namespace

void SumBytes(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  std::size_t done = 0;
  if (!sixteen_byte_lanes_only) done = SumBytesAvx2(bytes, count, totals);
  // A pass takes whole rounds and returns their length, so the next one starts where it stopped:
  // with AVX2, 200 bytes split into 128, then 64 here, then 8 one by one.
  done += SumBytesSse2(bytes + done, count - done, totals);
  SumBytesOneByOne(bytes + done, count - done, totals);
}

void KeepByteSumsToSixteenByteLanes(bool keep) { sixteen_byte_lanes_only = keep; }

}  // namespace dovetrax
