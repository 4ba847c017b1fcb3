// The lines of a parity part, for the writer and for the reader, and the
// size of a part before it is written. A parity part, in order:
//
//   the envelope as for a data part (addressee, subject, empty line), with
//     the subject "MAIN parity j of M"
//   === PARITY Dovetrax(tm) ver 7.0 CRC: 0xSUM Parts: N Prg: MAIN
//   Layout: S 4 T 3 P 3 G 2 L 57344 Group 1 Stripes 1-3
//   Data 1: LENGTH CRC32 LENGTH CRC32 ...   (4 data parts a line)
//   the parity stripes, each as base64 lines of 60 characters
//   === PARITY END j of M CRC32: CRC
//   the envelope's empty line and "/EX"
//
// No line from the header to the end line is longer than 76 characters, so
// that a mail client's hard wrap at 72 or 66 columns breaks as few lines as
// can be: the header of a long name is cut into pieces of at most 76
// characters, each following on its own line, never at a blank. MAIN is the
// name exactly as the set's trailers carry it.
//
// The CRC-32 of the end line is that of the part's logical lines from the
// header to the last base64 line, each with CR LF: the header as one line
// however many it was written on, every other line as written. Parts
// written before the hard wrap rule (data lines of 12 parts, a header on
// one line) have the same logical lines and read the same way. No line
// begins "=== TOP", so a part reader skips every line of a parity part.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "parity/parity_layout.h"
#include "text/short_text.h"

namespace dovetrax {

// What the manifest says of one data part: its body's length and CRC-32.
struct BodyEntry {
  std::uint32_t length = 0;
  std::uint32_t crc = 0;

  bool operator==(const BodyEntry&) const = default;
};

inline constexpr std::size_t kLongestParityLine = 76;
// Data parts on one data line as written; a reader takes from 1 to 12.
inline constexpr std::uint32_t kEntriesPerDataLine = 4;
inline constexpr std::uint32_t kMostEntriesPerDataLine = 12;
inline constexpr std::string_view kParityHeaderStart = "=== PARITY Dovetrax(tm) ver 7.0 CRC: ";
inline constexpr std::string_view kParityEndStart = "=== PARITY END ";

ShortText ParityFileName(const ShortText& stem, std::uint32_t parity_part);  // NAME.!Pj
ShortText ParitySubjectLine(const ShortText& main_name, std::uint32_t parity_part, std::uint32_t parity_parts);
// The header as one logical line, and as the lines it is written on.
std::string ParityHeaderLine(const ShortText& checksum_text, std::uint32_t data_parts, const ShortText& main_name);
std::vector<std::string> ParityHeaderPieces(std::string_view header);
ShortText ParityLayoutLine(const ParityLayout& layout, const ParityPlace& place);
// The data lines of a group's manifest; `entries` in member order.
std::vector<ShortText> ParityDataLines(const ParityLayout& layout, std::uint32_t group,
                                       const std::vector<BodyEntry>& entries);
ShortText ParityEndLine(std::uint32_t parity_part, std::uint32_t parity_parts, std::uint32_t crc);
// Eight upper-case hexadecimal digits.
ShortText Hex8Text(std::uint32_t value);

// Calls `line` with the base64 lines of `bytes`.
void Base64Lines(const std::uint8_t* bytes, std::size_t size, const std::function<void(std::string_view)>& line);
// Decodes one line of base64 into `out` (room for size / 4 x 3 bytes);
// the number of bytes, or -1 when the line is not base64 whose padding, if
// any, stands at its end.
long DecodeBase64Line(std::string_view line, std::uint8_t* out);

// What stands around the base64 lines of a part of the set.
struct ParityFraming {
  ShortText addressee;  // empty: no envelope
  ShortText main_name;  // as the trailers carry it
  ShortText checksum_text;
};

// The name a trailer of the set carries: the source's name as the first
// trailer line, at most 255 characters, keeps it.
ShortText TrailerCarriedName(const ShortText& checksum_text, std::uint32_t data_parts, const ShortText& main_name);

// Writes parity part j: `stripes` holds its stripes one after the other,
// each StripeLength bytes; `entries` its group's manifest.
void WriteParityPart(const ParityFraming& framing, const ParityLayout& layout, std::uint32_t parity_part,
                     const std::vector<BodyEntry>& entries, const std::uint8_t* stripes,
                     const std::function<void(std::string_view)>& line);

// The bytes of the largest parity part of the layout, envelope and line
// ends included, with every manifest entry at its widest.
std::uint64_t LargestParityPartBytes(const ParityFraming& framing, const ParityLayout& layout);

}  // namespace dovetrax
