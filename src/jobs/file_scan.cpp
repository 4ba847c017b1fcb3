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

#include "jobs/line_count_field.h"
#include "platform/files/text_file.h"
#include "text/decimal_text.h"
#include "text/text_utils.h"
#include "vek/byte_sums.h"

namespace dovetrax {

namespace {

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

// What the scan found, in the record and in the fields.
void ShowTotals(JobReport& report, JobState& state, const ShortText& size_text, std::uint64_t lines,
                std::uint64_t sum) {
  constexpr std::uint64_t kMostLines = std::numeric_limits<std::uint32_t>::max();
  state.file_size_text = size_text;
  state.line_counter = static_cast<std::uint32_t>(lines < kMostLines ? lines : kMostLines);
  report.TotalLines(lines);
  state.checksum_text = HexText(static_cast<std::uint16_t>(sum), true);
  report.Checksum(state.checksum_text);
}

}  // namespace

void KeepScanToSixteenByteLanes(bool keep) { KeepByteSumsToSixteenByteLanes(keep); }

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

  ShowTotals(report, state, size_text, totals.lines, totals.sum);
  // Without a Ctrl-Z every CR ends a line, and what follows the last one
  // (an LF right after it aside) is one line more.
  text_lines.reset();
  if (!totals.end_mark) text_lines = totals.lines + (tail.OpenLine() ? 1 : 0);
  return true;
}

bool TakeTextTotals(JobReport& report, JobState& state, const ShortText& name, const vek::TextTotals& totals,
                    std::optional<std::uint64_t>& text_lines) {
  RawReader reader;
  if (totals.end_mark || !reader.Open(name) || reader.Size() != totals.size) return false;
  FileTail tail;
  if (totals.size > 0) {
    unsigned char last[2] = {};
    const std::size_t count = totals.size < 2 ? 1 : 2;
    if (!reader.ReadAt(totals.size - count, reinterpret_cast<char*>(last), count)) return false;
    tail.size = totals.size - count;
    tail.Take(last, count);
  }
  reader.Close();
  report.State("Checking VEK file    ");
  LineCountField field(report);
  field.Advance(totals.carriage_returns);
  ShowTotals(report, state, DecimalText(totals.size), totals.carriage_returns, totals.sum);
  text_lines = totals.carriage_returns + (tail.OpenLine() ? 1 : 0);
  return true;
}

bool ScanFile(JobReport& report, JobState& state, const ShortText& name) {
  std::optional<std::uint64_t> text_lines;
  return ScanFile(report, state, name, text_lines);
}

}  // namespace dovetrax
