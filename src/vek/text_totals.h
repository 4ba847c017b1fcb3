// What the checksum of a text takes: its bytes' sum (modulo 65536 in the
// checksum), its number of CR bytes and its size, gathered piece by piece
// as the text is written or read. vek tells them of the text it wrote, and
// a recover gathers them part by part, so that neither needs a pass over
// the whole text for them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dovetrax::vek {

struct TextTotals {
  std::uint64_t size = 0;
  std::uint64_t sum = 0;
  std::uint64_t carriage_returns = 0;
  bool end_mark = false;  // a byte 26 came

  void Add(const void* bytes, std::size_t count);
  void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
  // The 16-bit checksum.
  std::uint16_t Checksum() const { return static_cast<std::uint16_t>(sum); }
};

// The sum of the bytes alone (modulo 65536 in a checksum), for a checksum
// that needs neither the CRs counted nor a byte 26 looked for.
std::uint64_t ByteSum(std::string_view bytes);

// The line vek writes on its report descriptor after an encoding:
// "text SIZE CRS CHECKSUM", all decimal.
std::string TextTotalsLine(const TextTotals& totals);
// Those totals back from a report (any line of it); nothing when it holds
// no such line.
std::optional<TextTotals> TextTotalsIn(std::string_view report);

}  // namespace dovetrax::vek
