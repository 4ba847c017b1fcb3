// The scan of a whole file as raw bytes: a byte sum modulo 65536, a count
// of CR bytes and whether a Ctrl-Z occurs, with the count shown in the Line
// number field at every line end. All are taken in one pass over each block,
// sixteen or thirty-two bytes at a time where the processor allows, while
// the block is still in the cache it was read into. The per-line write is the hot cost; the
// running count (line_count_field.h) writes only the digits that change.
#include "jobs/file_scan.h"

#include <cstdint>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DOVETRAX_SCAN_AVX2 1
#endif

#include "jobs/line_count_field.h"
#include "platform/files/text_file.h"
#include "text/decimal_text.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kEndOfFileMark = 26;

// What one pass gathers: the sum of the bytes (reduced modulo 65536 at the
// end), the number of CR bytes and whether a byte 26 was met.
struct BlockTotals {
  std::uint64_t sum = 0;
  std::uint64_t lines = 0;
  bool end_mark = false;
};

// The last two bytes of the file, for the line after the last CR.
struct FileTail {
  std::uint64_t size = 0;
  unsigned char last = 0;
  unsigned char before_last = 0;

  void Take(const unsigned char* bytes, std::size_t count) {
    if (count == 0) return;
    before_last = count >= 2 ? bytes[count - 2] : last;
    last = bytes[count - 1];
    size += count;
  }
  // True when bytes that no CR ends follow the last CR (or stand alone):
  // they give one more line.
  bool OpenLine() const {
    if (size == 0 || last == kCarriageReturn) return false;
    return !(last == kLineFeed && size >= 2 && before_last == kCarriageReturn);
  }
};

// The block the file is read into starts on a page boundary: the kernel
// copies into memory that is not 64-byte aligned several times more slowly.
struct alignas(4096) ScanBlock {
  unsigned char bytes[kScanBlockSize];
};

// One byte at a time, for what the wide pass leaves over.
void SumBytesOneByOne(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  for (std::size_t i = 0; i < count; ++i) {
    totals.sum += bytes[i];
    totals.lines += bytes[i] == kCarriageReturn;
    totals.end_mark |= bytes[i] == kEndOfFileMark;
  }
}

#if defined(__SSE2__)
std::uint64_t LaneTotal(__m128i byte_lanes) {
  alignas(16) std::uint64_t halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), _mm_sad_epu8(byte_lanes, _mm_setzero_si128()));
  return halves[0] + halves[1];
}

// Sixty-four bytes a round: the sum by sums of absolute differences against
// zero, the CRs counted in sixteen byte-wide counters that are emptied
// before any of them can pass 255. Returns how many bytes it took.
std::size_t SumBytesWide(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  constexpr std::size_t kRoundBytes = 64;
  constexpr std::size_t kRoundsPerEmptying = 63;  // four counts a round: at most 252
  const __m128i zero = _mm_setzero_si128();
  const __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i end_mark = _mm_set1_epi8(static_cast<char>(kEndOfFileMark));
  __m128i sums = zero;
  __m128i marks = zero;
  std::size_t rounds_left = count / kRoundBytes;
  const unsigned char* p = bytes;
  while (rounds_left > 0) {
    const std::size_t rounds = rounds_left < kRoundsPerEmptying ? rounds_left : kRoundsPerEmptying;
    rounds_left -= rounds;
    __m128i crs = zero;
    for (const unsigned char* end = p + rounds * kRoundBytes; p != end; p += kRoundBytes) {
      for (int k = 0; k < 4; ++k) {
        const __m128i chunk = _mm_load_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(chunk, zero));
        crs = _mm_sub_epi8(crs, _mm_cmpeq_epi8(chunk, carriage_return));
        marks = _mm_or_si128(marks, _mm_cmpeq_epi8(chunk, end_mark));
      }
    }
    totals.lines += LaneTotal(crs);
  }
  alignas(16) std::uint64_t halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
  totals.sum += halves[0] + halves[1];
  totals.end_mark |= _mm_movemask_epi8(marks) != 0;
  return static_cast<std::size_t>(p - bytes);
}
#else
std::size_t SumBytesWide(const unsigned char*, std::size_t, BlockTotals&) { return 0; }
#endif

#if defined(DOVETRAX_SCAN_AVX2)
// The same pass thirty-two bytes a lane, for processors that have the wide
// lanes: 128 bytes a round, the CR counters emptied as above.
__attribute__((target("avx2"))) std::size_t SumBytesWider(const unsigned char* bytes, std::size_t count,
                                                          BlockTotals& totals) {
  constexpr std::size_t kRoundBytes = 128;
  constexpr std::size_t kRoundsPerEmptying = 63;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i carriage_return = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i end_mark = _mm256_set1_epi8(static_cast<char>(kEndOfFileMark));
  __m256i sums = zero;
  __m256i marks = zero;
  std::size_t rounds_left = count / kRoundBytes;
  const unsigned char* p = bytes;
  while (rounds_left > 0) {
    const std::size_t rounds = rounds_left < kRoundsPerEmptying ? rounds_left : kRoundsPerEmptying;
    rounds_left -= rounds;
    __m256i crs = zero;
    for (const unsigned char* end = p + rounds * kRoundBytes; p != end; p += kRoundBytes) {
      for (int k = 0; k < 4; ++k) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(chunk, zero));
        crs = _mm256_sub_epi8(crs, _mm256_cmpeq_epi8(chunk, carriage_return));
        marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(chunk, end_mark));
      }
    }
    const __m256i cr_sums = _mm256_sad_epu8(crs, zero);
    alignas(32) std::uint64_t quarters[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(quarters), cr_sums);
    totals.lines += quarters[0] + quarters[1] + quarters[2] + quarters[3];
  }
  alignas(32) std::uint64_t quarters[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(quarters), sums);
  totals.sum += quarters[0] + quarters[1] + quarters[2] + quarters[3];
  totals.end_mark |= _mm256_movemask_epi8(marks) != 0;
  return static_cast<std::size_t>(p - bytes);
}

bool HasWiderLanes() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

bool sixteen_byte_lanes_only = false;

// The widest pass the processor has, then the narrower ones for the rest.
void SumBytes(const unsigned char* bytes, std::size_t count, BlockTotals& totals) {
  std::size_t done = 0;
#if defined(DOVETRAX_SCAN_AVX2)
  if (!sixteen_byte_lanes_only && HasWiderLanes()) done = SumBytesWider(bytes, count, totals);
#endif
  done += SumBytesWide(bytes + done, count - done, totals);
  SumBytesOneByOne(bytes + done, count - done, totals);
}

// Reads the file to its end in one page-aligned block that is used again
// and again, on this one thread; false on a read error. Each block's line
// ends are counted first and then shown one by one: the screen goes
// through the same counts in the same order as when each is shown at its
// CR.
bool ScanBlocks(RawReader& reader, LineCountField& field, BlockTotals& totals, FileTail& tail) {
  const std::unique_ptr<ScanBlock> block(new ScanBlock);
  unsigned char* const bytes = block->bytes;
  for (;;) {
    const long got = reader.Read(reinterpret_cast<char*>(bytes), kScanBlockSize);
    if (got < 0) return false;
    if (got == 0) return true;
    const std::size_t size = static_cast<std::size_t>(got);
    BlockTotals in_block;
    SumBytes(bytes, size, in_block);
    totals.sum += in_block.sum;
    totals.lines += in_block.lines;
    totals.end_mark |= in_block.end_mark;
    tail.Take(bytes, size);
    field.Advance(in_block.lines);
  }
}

}  // namespace

void KeepScanToSixteenByteLanes(bool keep) { sixteen_byte_lanes_only = keep; }

bool ScanFile(JobReport& report, JobState& state, const ShortText& name,
              std::optional<std::uint64_t>& text_lines) {
  report.State("Checking VEK file    ");
  RawReader reader;
  if (!reader.Open(name)) return false;
  const ShortText size_text = DecimalText(reader.Size());
  LineCountField field(report);
  BlockTotals totals;
  FileTail tail;
  const bool read_whole = ScanBlocks(reader, field, totals, tail);
  reader.Close();
  if (!read_whole) return false;

  constexpr std::uint64_t kMostLines = std::numeric_limits<std::uint32_t>::max();
  state.file_size_text = size_text;
  state.line_counter = static_cast<std::uint32_t>(totals.lines < kMostLines ? totals.lines : kMostLines);
  report.TotalLines(totals.lines);
  state.checksum_text = HexText(static_cast<std::uint16_t>(totals.sum), true);
  report.Checksum(state.checksum_text);
  // Without a Ctrl-Z every CR ends a line, and what follows the last one
  // (an LF right after it aside) is one line more.
  text_lines.reset();
  if (!totals.end_mark) text_lines = totals.lines + (tail.OpenLine() ? 1 : 0);
  return true;
}

bool ScanFile(JobReport& report, JobState& state, const ShortText& name) {
  std::optional<std::uint64_t> text_lines;
  return ScanFile(report, state, name, text_lines);
}

}  // namespace dovetrax
