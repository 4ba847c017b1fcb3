// Reading one parity part, line by line as a part reader delivers them.
// Everything in a parity part is outside input: each number is checked
// against the others and against the limits of the format before anything
// is sized by it, and a part that does not hold is refused with the reason.
#pragma once

#include <cstdint>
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
  std::vector<std::uint8_t> stripes;  // place.stripe_count stripes of StripeLength bytes
};

// True when the line begins a parity part.
bool IsParityHeader(std::string_view line);

class ParityPartReader {
 public:
  enum class Step { kMore, kDone, kRefused };
  // Starts a part at its header line; kRefused when the header does not
  // hold.
  Step Start(const ShortText& header);
  // The next line of the part. After kRefused the line is not taken: the
  // caller reads it as a line outside any part.
  Step Take(const ShortText& line);
  // The part read, after kDone.
  ParityPart& part() { return part_; }
  // Why the part was refused.
  std::string_view refusal() const { return refusal_; }

 private:
  enum class Expect { kLayout, kData, kBase64, kEnd, kNothing };
  Step Refuse(std::string_view why);
  Step TakeLayout(const ShortText& line);
  Step TakeData(const ShortText& line);
  Step TakeBase64(const ShortText& line);
  Step TakeEnd(const ShortText& line);
  void Count(const ShortText& line);

  ParityPart part_;
  Expect expect_ = Expect::kNothing;
  std::uint32_t crc_ = 0;
  std::uint32_t data_lines_ = 0;     // data lines read
  std::uint32_t base64_lines_ = 0;   // base64 lines read
  std::size_t stripe_filled_ = 0;    // bytes of the stripe being read
  std::string_view refusal_;
};

}  // namespace dovetrax
