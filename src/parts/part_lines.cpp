// The lines a writer puts around the body of a part. Numbers are decimal
// without leading zeros or blanks.
#include "parts/part_lines.h"

#include "text/decimal_text.h"

namespace dovetrax {

ShortText SubjectLine(const ShortText& main_name, std::uint32_t part, std::uint32_t total) {
  return main_name + " " + DecimalText(part) + " of " + DecimalText(total);
}

ShortText HeaderLine(const ShortText& file_size_text) {
  return "=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: " + file_size_text + " Bytes.";
}

ShortText TrailerLine(const ShortText& checksum_text, std::uint32_t part, std::uint32_t total,
                      const ShortText& main_name) {
  return "=== Dovetrax(tm) ver 7.0 CRC: 0x" + checksum_text + " Part: " + DecimalText(part) + " of " +
         DecimalText(total) + " Prg: " + main_name;
}

}  // namespace dovetrax
