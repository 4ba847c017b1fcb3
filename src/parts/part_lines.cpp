// The lines a writer puts around the body of a part. Numbers are decimal
// without leading zeros or blanks.
#include "parts/part_lines.h"

#include <charconv>

#include "text/decimal_text.h"

namespace dovetrax {

namespace {
// The blanks belong to the labels: the digits must start right after one and stop right before the
// other, as HeaderLine writes them.
constexpr std::string_view kFileSizeLabel = " File Size: ";
constexpr std::string_view kBytesWord = " Bytes.";
}  // namespace

ShortText SubjectLine(const ShortText& main_name, std::uint32_t part, std::uint32_t total) {
  return main_name + " " + DecimalText(part) + " of " + DecimalText(total);
}

ShortText HeaderLine(const ShortText& file_size_text) {
  return "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: " + file_size_text + " Bytes.";
}

// Reads digits only, so a sign or a second blank before the number gives nothing, and so does a
// size past 64 bits. " File Size: 1234 Bytes." gives 1234, while "12x4 Bytes." stops at the x and
// fails the check for " Bytes.".
std::optional<std::uint64_t> HeaderTextSize(std::string_view header_line) {
  const std::size_t label = header_line.find(kFileSizeLabel);
  if (label == std::string_view::npos) return std::nullopt;
  const std::string_view rest = header_line.substr(label + kFileSizeLabel.size());
  std::uint64_t size = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), size);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  if (!rest.substr(static_cast<std::size_t>(end - rest.data())).starts_with(kBytesWord)) return std::nullopt;
  return size;
}

// PartFileReader finds these words by place: "CRC:" fifth, "Part:" seventh, "of" ninth, "Prg:"
// eleventh. The name stands last because it may hold blanks.
ShortText TrailerLine(const ShortText& checksum_text, std::uint32_t part, std::uint32_t total,
                      const ShortText& main_name) {
  return "=== Dovetrax(tm) ver 7.0 CRC: 0x" + checksum_text + " Part: " + DecimalText(part) + " of " +
         DecimalText(total) + " Prg: " + main_name;
}

}  // namespace dovetrax
