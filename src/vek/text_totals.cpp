// TextTotals on the byte pass of byte_sums.h; ByteSum sixteen bytes a step
// where the processor has SSE2.
#include "vek/text_totals.h"

#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vek/byte_sums.h"

namespace dovetrax::vek {

namespace {
// Gathers size, byte sum and CR count piece by piece, and turns them into a report line and back.
// The fields only accumulate, so a text may be cut into pieces anywhere. The sum is kept in 64
// bits and cut to 16 only for the checksum, so totals read back from a report carry the checksum
// as their sum and no end mark.
constexpr std::string_view kTag = "text ";
}  // namespace

void TextTotals::Add(const void* data, std::size_t count) {
  BlockTotals block;
  SumBytes(static_cast<const unsigned char*>(data), count, block);
  size += count;
  sum += block.sum;
  carriage_returns += block.lines;
  end_mark = end_mark || block.end_mark;
}

std::uint64_t ByteSum(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  std::uint64_t sum = 0;
#if defined(__SSE2__)
  // Two sums side by side, so that each step need not wait for the last.
  const __m128i zero = _mm_setzero_si128();
  __m128i first = zero;
  __m128i second = zero;
  // _mm_sad_epu8 against zero adds each group of eight bytes into a 64-bit half. The loop takes
  // whole 32-byte steps only: of 70 bytes it sums 64 and leaves 6 to the byte loop.
  for (; end - p >= 32; p += 32) {
    first = _mm_add_epi64(first, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero));
    second = _mm_add_epi64(second, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), zero));
  }
  const __m128i sums = _mm_add_epi64(first, second);
  sum = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
  for (; p != end; ++p) sum += *p;
  return sum;
}

std::string TextTotalsLine(const TextTotals& totals) {
  return std::string(kTag) + std::to_string(totals.size) + " " + std::to_string(totals.carriage_returns) + " " +
         std::to_string(totals.Checksum()) + "\n";
}

std::optional<TextTotals> TextTotalsIn(std::string_view report) {
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    std::string_view line = report.substr(0, end);
    // A last line without a line feed empties the report, which ends the loop.
    report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
    if (!line.starts_with(kTag)) continue;
    line.remove_prefix(kTag.size());
    TextTotals totals;
    std::uint32_t checksum = 0;
    const char* p = line.data();
    const char* const last = line.data() + line.size();
    auto [a, e1] = std::from_chars(p, last, totals.size);
    if (e1 != std::errc() || a == last || *a != ' ') continue;
    auto [b, e2] = std::from_chars(a + 1, last, totals.carriage_returns);
    if (e2 != std::errc() || b == last || *b != ' ') continue;
    auto [c, e3] = std::from_chars(b + 1, last, checksum);
    // The checksum must end the line and fit in 16 bits; otherwise the search goes on with the
    // next line.
    if (e3 != std::errc() || c != last || checksum > 0xFFFF) continue;
    totals.sum = checksum;
    return totals;
  }
  return std::nullopt;
}

}  // namespace dovetrax::vek
