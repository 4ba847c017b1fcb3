// Body lines of a VEK text: 45 bytes of the file each, as base64, followed
// by the line's check and CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vek/base64_codec.h"
#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax::vek {

// Room that the body lines for `size` bytes take, line ends included.
constexpr std::size_t BodyTextSize(std::size_t size) {
  constexpr std::size_t kFullLine = kBodyLineChars + kLineEnd.size();
  const std::size_t rest = size % kBytesPerLine;
  return size / kBytesPerLine * kFullLine +
         (rest == 0 ? 0 : EncodedLength(rest) + kCheckLength + kLineEnd.size());
}

// Writes the body lines for `size` bytes, the first being body line
// `first_index` (0-based); every line but the last of the file holds 45
// bytes, so `size` is a multiple of 45 except for the last piece. Returns
// the number of characters written (BodyTextSize(size)).
std::size_t EncodeBodyLines(const std::uint8_t* data, std::size_t size, std::uint64_t first_index,
                            char* out);

// Decodes one body line (line end removed) that stands as body line `index`
// of a file of `file_size` bytes: true, with the bytes in `out` and their
// count in `decoded`, when its length, characters and check are right for
// that place. `out` needs kBodyDecodeRoom bytes, of which those past the
// result are scratch.
inline constexpr std::size_t kBodyDecodeRoom = 64;
bool DecodeBodyLine(std::string_view line, std::uint64_t file_size, std::uint64_t index,
                    std::uint8_t* out, std::size_t& decoded);

// The same for a line known to hold kBodyLineChars characters, where body
// line `index` is a full line (45 bytes); the bulk of every text.
bool DecodeFullBodyLine(const char* line, std::uint64_t index, std::uint8_t* out);

// True when the line would be sound as body line `index`; no decoding.
bool BodyLineFitsAt(std::string_view line, std::uint64_t file_size, std::uint64_t index);

}  // namespace dovetrax::vek
