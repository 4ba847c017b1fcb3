// Reading one parity part, line by line as a part reader delivers them.
// Everything in a parity part is outside input: each number is checked
// against the others and against the limits of the format before anything
// is sized by it, and a part that does not hold is refused with the reason.
//
// A mail client's hard wrap is undone where the format decides it: the
// lines of the header up to the layout line are one line (joined with the
// blank a client took away or without it, whichever gives the part's
// CRC-32), a layout or data line goes on until its words are complete, and
// a base64 line shorter than the format says is joined with the next. Blanks
// and tabs at the end of a line are not part of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parity/parity_layout.h"
#include "parity/parity_part_format.h"
#include "text/short_text.h"

namespace dovetrax {

struct ParityPart {
  // The set it belongs to, from its header.
  ShortText checksum_token;  // "0x" and the checksum text
  std::uint32_t data_parts = 0;
  ShortText main_name;
  ParityLayout layout;
  std::uint32_t number = 0;  // j, of ParityParts(layout)
  ParityPlace place;
  std::vector<BodyEntry> entries;    // the manifest of its group, in member order
  // place.stripe_count stripes of StripeLength bytes; empty when the part
  // was read without them.
  std::vector<std::uint8_t> stripes;
  std::uint32_t crc = 0;  // the CRC-32 of its end line, which tells copies apart
};

// True when the line begins a parity part.
bool IsParityHeader(std::string_view line);

class ParityPartReader {
 public:
  enum class Step { kMore, kDone, kRefused };
  // Without `keep_stripes` the base64 lines are checked by the part's
  // CRC-32 only and not decoded.
  explicit ParityPartReader(bool keep_stripes = true) : keep_stripes_(keep_stripes) {}
  // Starts a part at its header line; kRefused when it is none.
  Step Start(const ShortText& header);
  // The next line of the part. After kRefused the line is not taken: the
  // caller reads it as a line outside any part.
  Step Take(const ShortText& line);
  // The part read, after kDone.
  ParityPart& part() { return part_; }
  // Why the part was refused.
  std::string_view refusal() const { return refusal_; }

 private:
  enum class Expect { kHeader, kLayout, kData, kBase64, kEnd, kNothing };
  struct HeaderForm {
    std::string text;
    ShortText checksum_token;
    ShortText main_name;
  };
  Step Refuse(std::string_view why);
  bool ResolveHeader();
  bool ResolveLayout();
  bool FinishDataLine();
  bool ManifestComplete() const;
  Step TakeHeaderLine(std::string_view line);
  Step TakeLayoutLine(std::string_view line);
  Step TakeDataLine(std::string_view line);
  Step TakeBase64(std::string_view line);
  Step TakeEnd(std::string_view line);
  void Count(std::string_view logical_line);

  bool keep_stripes_;
  ParityPart part_;
  Expect expect_ = Expect::kNothing;
  std::vector<std::string> pieces_;   // the lines of the logical line being read
  std::vector<HeaderForm> headers_;   // the forms the header may have had
  std::uint32_t rest_crc_ = 0;        // of the logical lines after the header
  std::uint64_t rest_bytes_ = 0;
  std::uint32_t base64_lines_ = 0;    // base64 lines read whole
  std::string base64_line_;           // a base64 line wrapped, so far
  std::size_t stripe_filled_ = 0;     // bytes of the stripe being read
  std::string_view refusal_;
};

}  // namespace dovetrax
