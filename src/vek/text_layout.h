// Where the lines of a VEK 2.0 text lie before it is written: every line's
// length follows from the file's size and name alone (the CRC-32 has a
// fixed width), so a reader can cut the text by byte offsets while the
// converter is still writing it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dovetrax::vek {

struct TextLayout {
  std::uint64_t header_length = 0;  // the header line with its line end
  std::uint64_t body_lines = 0;
  std::uint64_t last_body_length = 0;  // the last body line with its line end
  std::uint64_t end_length = 0;        // the end line with its line end

  // Header, body lines and end line.
  std::uint64_t lines() const { return body_lines + 2; }
  std::uint64_t text_size() const { return LineOffset(lines() + 1); }
  // The offset of line `number` (the header is line 1); lines() + 1 gives
  // the text's size.
  std::uint64_t LineOffset(std::uint64_t number) const;
};

// The layout of the text of a file of `size` bytes recorded as `name`;
// nothing when the name does not fit in a header.
std::optional<TextLayout> LayoutOfText(std::uint64_t size, std::string_view name);

}  // namespace dovetrax::vek
