// Writing the lines of a parity part, and the size of its largest part.
#include "parity/parity_part_format.h"

#include <algorithm>
#include <cstring>

#include "parity/parity_code.h"
#include "parts/part_lines.h"
#include "parts/trailer_fields.h"
#include "text/decimal_text.h"
#include "vek/base64_codec.h"

namespace dovetrax {

namespace {

// Gets the plain sink from WriteParityPart, so the envelope stays outside the part's CRC-32.
// WriteEnvelopeBottom tests the same field, so the two are written together or not at all.
void WriteEnvelopeTop(const ParityFraming& framing, std::uint32_t part, std::uint32_t parts,
                      const std::function<void(std::string_view)>& line) {
  if (framing.addressee.empty()) return;
  line(framing.addressee);
  line(ParitySubjectLine(framing.main_name, part, parts));
  line("");
}

void WriteEnvelopeBottom(const ParityFraming& framing, const std::function<void(std::string_view)>& line) {
  if (framing.addressee.empty()) return;
  line("");
  line("/EX");
}

}  // namespace

ShortText ParityFileName(const ShortText& stem, std::uint32_t parity_part) {
  return stem + ".!P" + DecimalText(parity_part);
}

ShortText ParitySubjectLine(const ShortText& main_name, std::uint32_t parity_part, std::uint32_t parity_parts) {
  return main_name + " parity " + DecimalText(parity_part) + " of " + DecimalText(parity_parts);
}

std::string ParityHeaderLine(const ShortText& checksum_text, std::uint32_t data_parts, const ShortText& main_name) {
  return std::string(kParityHeaderStart) + "0x" + checksum_text.str() + " Parts: " + DecimalText(data_parts).str() +
         " Prg: " + main_name.str();
}

// No character is dropped or added at a cut, so the pieces joined directly give the header back,
// which is one of the forms the reader tries at each break.
std::vector<std::string> ParityHeaderPieces(std::string_view header) {
  std::vector<std::string> pieces;
  while (header.size() > kLongestParityLine) {
    // A piece never ends or begins at a blank, which a mail client could
    // take away.
    std::size_t cut = kLongestParityLine;
    while (cut > 1 && (header[cut - 1] == ' ' || header[cut] == ' ')) --cut;
    // No cut between two non-blanks was found, so the piece is cut at full length; this also keeps
    // every round taking something, so that the loop ends.
    if (cut <= 1) cut = kLongestParityLine;
    pieces.emplace_back(header.substr(0, cut));
    header.remove_prefix(cut);
  }
  // A cut is shorter than what was left, so this last piece is empty only for an empty header.
  pieces.emplace_back(header);
  return pieces;
}

// The place counts stripes from 0 and the line from 1, both ends included: first_stripe 10 with
// stripe_count 2 reads "Stripes 11-12". The reader rebuilds this line with the same function for
// its CRC-32, so its text is part of the format.
ShortText ParityLayoutLine(const ParityLayout& l, const ParityPlace& place) {
  return "Layout: S " + DecimalText(l.stripes) + " T " + DecimalText(l.stripes_per_part) + " P " +
         DecimalText(l.parity_shards) + " G " + DecimalText(l.groups) + " L " + DecimalText(l.longest_body) +
         " Group " + DecimalText(place.group) + " Stripes " + DecimalText(place.first_stripe + 1) + "-" +
         DecimalText(place.first_stripe + place.stripe_count);
}

// Filled from the last digit back, which keeps leading zeros: 0x1F gives "0000001F". The reader
// refuses a CRC of any other width.
ShortText Hex8Text(std::uint32_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i) {
    digits[i] = "0123456789ABCDEF"[value & 15u];
    value >>= 4;
  }
  return ShortText(std::string_view(digits, 8));
}

// Only the first part of a line is named; the others follow in steps of G. Six entries of group 1
// with G 2 give "Data 1:" for parts 1, 3, 5, 7 and "Data 9:" for parts 9 and 11.
std::vector<ShortText> ParityDataLines(const ParityLayout& layout, std::uint32_t group,
                                       const std::vector<BodyEntry>& entries) {
  std::vector<ShortText> lines;
  for (std::size_t first = 0; first < entries.size(); first += kEntriesPerDataLine) {
    ShortText text = "Data " + DecimalText(MemberPart(layout, group, static_cast<std::uint32_t>(first))) + ":";
    const std::size_t end = std::min(entries.size(), first + kEntriesPerDataLine);
    for (std::size_t i = first; i < end; ++i) {
      text = text + " " + DecimalText(entries[i].length) + " " + Hex8Text(entries[i].crc);
    }
    lines.push_back(text);
  }
  return lines;
}

ShortText ParityEndLine(std::uint32_t parity_part, std::uint32_t parity_parts, std::uint32_t crc) {
  return ShortText(kParityEndStart) + DecimalText(parity_part) + " of " + DecimalText(parity_parts) +
         " CRC32: " + Hex8Text(crc);
}

void Base64Lines(const std::uint8_t* bytes, std::size_t size, const std::function<void(std::string_view)>& line) {
  // 45 bytes, a multiple of 3, so that padding can stand only on the last line: 100 bytes give
  // lines of 60, 60 and 16 characters.
  constexpr std::size_t kBytesPerLine = kBase64LineLength / 4 * 3;
  char text[kBase64LineLength];
  for (std::size_t start = 0; start < size; start += kBytesPerLine) {
    const std::size_t length = std::min(size - start, kBytesPerLine);
    // The view points into a buffer that the next round overwrites, so the callback must use or
    // copy it before returning.
    line(std::string_view(text, vek::EncodeBase64(bytes + start, length, text)));
  }
}

long DecodeBase64Line(std::string_view line, std::uint8_t* out) {
  // The codec stores one byte past what it decodes.
  std::uint8_t bytes[kBase64LineLength / 4 * 3 + 1];
  // Must come before decoding: the length limit is what keeps the output within the local buffer.
  if (line.size() > kBase64LineLength || line.size() % 4 != 0) return -1;
  const long decoded = vek::DecodeBase64(line.data(), line.size(), bytes);
  // Copies just the decoded bytes, so the extra byte never reaches `out`, where the reader has
  // room for exactly 45. On failure `out` is left as it was.
  if (decoded > 0) std::memcpy(out, bytes, static_cast<std::size_t>(decoded));
  return decoded;
}

// Builds the first trailer line and reads the name back from it, so that whatever the trailer does
// to a long name shows here too.
ShortText TrailerCarriedName(const ShortText& checksum_text, std::uint32_t data_parts, const ShortText& main_name) {
  return ReadTrailerFields(TrailerLine(checksum_text, 1, data_parts, main_name)).restored_name;
}

// The layout must already hold, since its groups and stripes_per_part are divisors here. The
// CRC-32 depends on order: lines must be counted in the order the reader counts them.
void WriteParityPart(const ParityFraming& framing, const ParityLayout& layout, std::uint32_t parity_part,
                     const std::vector<BodyEntry>& entries, const std::uint8_t* stripes,
                     const std::function<void(std::string_view)>& line) {
  const std::uint32_t parts = ParityParts(layout);
  const ParityPlace place = PlaceOf(layout, parity_part);
  std::uint32_t crc = 0;
  const auto count = [&](std::string_view text) {
    crc = Crc32(crc, text.data(), text.size());
    // The sink gets lines without their ends, yet the CRC-32 covers CR LF, so it is added here.
    crc = Crc32(crc, "\r\n", 2);
  };
  const auto counted = [&](std::string_view text) {
    count(text);
    line(text);
  };
  WriteEnvelopeTop(framing, parity_part, parts, line);
  // The header is counted whole and written in pieces.
  const std::string header = ParityHeaderLine(framing.checksum_text, layout.data_parts, framing.main_name);
  for (const std::string& piece : ParityHeaderPieces(header)) line(piece);
  // Counting the pieces instead would put a CR LF at each cut into the CRC-32, and the reader,
  // which checks the header as one line, would refuse the part.
  count(header);
  counted(ParityLayoutLine(layout, place));
  for (const ShortText& data : ParityDataLines(layout, place.group, entries)) counted(data);
  const std::uint32_t width = StripeLength(layout);
  // Each stripe is encoded on its own, so it starts on a new line and has its own padding; the
  // reader counts lines per stripe. A stripe length of 0 writes no lines.
  for (std::uint32_t s = 0; s < place.stripe_count; ++s) Base64Lines(stripes + std::size_t{s} * width, width, counted);
  line(ParityEndLine(parity_part, parts, crc));
  WriteEnvelopeBottom(framing, line);
}

// Sends the same line builders into a counting sink, so the size follows the format when a line
// changes. ChooseParityLayout calls this only after LayoutHolds, which rules out zero divisors.
std::uint64_t LargestParityPartBytes(const ParityFraming& framing, const ParityLayout& layout) {
  std::uint64_t bytes = 0;
  const auto count = [&](std::string_view text) { bytes += text.size() + 2; };
  const std::uint32_t parts = ParityParts(layout);
  const std::uint32_t stripes = GroupParityStripes(layout);
  // Every number at its widest: the last part's number, the last group's
  // number and part numbers in the largest group's manifest, the last
  // stripe's number, every body at L (a CRC has eight digits anyway).
  const std::vector<BodyEntry> widest(GroupSize(layout, 1), BodyEntry{layout.longest_body, 0});
  WriteEnvelopeTop(framing, parts, parts, count);
  const std::string header = ParityHeaderLine(framing.checksum_text, layout.data_parts, framing.main_name);
  for (const std::string& piece : ParityHeaderPieces(header)) count(piece);
  // Not a place a part need have: it puts the highest stripe number at both ends, such as "Stripes
  // 12-12" for P 3 and S 4.
  count(ParityLayoutLine(layout, ParityPlace{layout.groups, stripes - 1, 1}));
  // Joins the entry count of group 1, the largest, with the part numbers of the last group, the
  // highest, so no real manifest comes out longer.
  for (const ShortText& data : ParityDataLines(layout, layout.groups, widest)) count(data);
  // Computed rather than encoded, with a full T stripes even if the last part of a group carries
  // fewer.
  bytes += std::uint64_t{layout.stripes_per_part} * StripeBase64Bytes(layout);
  count(ParityEndLine(parts, parts, 0));
  WriteEnvelopeBottom(framing, count);
  return bytes;
}

}  // namespace dovetrax
