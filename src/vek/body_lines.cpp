// Encoding and decoding of body lines; see body_lines.h.
#include "vek/body_lines.h"

#include "vek/base64_codec.h"
#include "vek/base64_ssse3.h"
#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax::vek {

namespace {

// Without vectors, full lines are made in runs: first the characters of
// the run, then the checks. Summing characters straight after storing them
// would stall on reading back fresh narrow stores; a run of this size stays
// in the first-level cache. The vector routines hand the sum over with the
// characters.
constexpr std::size_t kRunLines = 64;

const bool kVectors = HaveSsse3();

constexpr std::size_t kFullLineText = kBodyLineChars + 2;  // with CR LF

void FinishLine(char* line, std::size_t chars) {
  line[chars + kCheckLength] = '\r';
  line[chars + kCheckLength + 1] = '\n';
}

// Both branches lay out a line alike: data characters, check, CR LF. Line i is numbered from
// first_index + i, so the check ties the text to its place in the whole body.
void EncodeFullLines(const std::uint8_t* data, std::size_t lines, std::uint64_t first_index,
                     char* out) {
  if (kVectors) {
    for (std::size_t i = 0; i < lines; ++i) {
      char* line = out + i * kFullLineText;
      // This stores 64 characters, four more than the line's data, so the check and line end must
      // be written after it.
      const std::uint32_t sum = EncodeLineSsse3(data + i * kBytesPerLine, line);
      WriteCheck(FullLineCheckFromSum(sum, BodyLineNumber(first_index + i)), line + kBodyDataChars);
      FinishLine(line, kBodyDataChars);
    }
    return;
  }
  for (std::size_t i = 0; i < lines; ++i) {
    EncodeBase64Line(data + i * kBytesPerLine, out + i * kFullLineText);
  }
  for (std::size_t i = 0; i < lines; ++i) {
    char* line = out + i * kFullLineText;
    WriteCheck(FullLineCheckValue(line, BodyLineNumber(first_index + i)), line + kBodyDataChars);
    FinishLine(line, kBodyDataChars);
  }
}

}  // namespace

// Takes no length: the caller must have made sure that the line holds its 60 data characters and
// the check. The decoders store past the 45 bytes, up to 49 in the vector form, so `out` needs
// that room, and it may be overwritten even when the result is false.
bool DecodeFullBodyLine(const char* line, std::uint64_t index, std::uint8_t* out) {
  const std::uint64_t line_number = BodyLineNumber(index);
  const long stored = ReadCheck(line + kBodyDataChars);
  if (stored < 0) return false;
  if (kVectors) {
    std::uint32_t sum = 0;
    // The decoder fills in `sum`, so it has to stand left of the comparison.
    return DecodeLineSsse3(line, out, sum) &&
           static_cast<std::uint32_t>(stored) == FullLineCheckFromSum(sum, line_number);
  }
  return static_cast<std::uint32_t>(stored) == FullLineCheckValue(line, line_number) &&
         DecodeBase64Line(line, out);
}

// For 100 bytes, two full lines take 90 and the remaining 10 become a short line of 16 data
// characters, numbered from first_index + 2. As a remainder is closed off as a line at once, only
// the call for the end of the body may pass a size that is not a multiple of 45.
std::size_t EncodeBodyLines(const std::uint8_t* data, std::size_t size, std::uint64_t first_index,
                            char* out) {
  const std::size_t full_lines = size / kBytesPerLine;
  for (std::size_t done = 0; done < full_lines; done += kRunLines) {
    const std::size_t run = full_lines - done < kRunLines ? full_lines - done : kRunLines;
    EncodeFullLines(data + done * kBytesPerLine, run, first_index + done,
                    out + done * kFullLineText);
  }
  const std::size_t rest = size - full_lines * kBytesPerLine;
  if (rest > 0) {
    char* line = out + full_lines * kFullLineText;
    const std::size_t chars = EncodeBase64(data + full_lines * kBytesPerLine, rest, line);
    AppendCheck(line, chars, BodyLineNumber(first_index + full_lines));
    FinishLine(line, chars);
  }
  return BodyTextSize(size);
}

bool BodyLineFitsAt(std::string_view line, std::uint64_t file_size, std::uint64_t index) {
  const std::size_t chars = BodyDataLength(file_size, index);
  return chars > 0 && line.size() == chars + kCheckLength &&
         LineChecksAt(line, BodyLineNumber(index));
}

// The file size decides which form is due: with 100 bytes, indexes 0 and 1 must be full lines and
// index 2 a short one. `decoded` means something only when the result is true, since the full-line
// path sets it before decoding.
bool DecodeBodyLine(std::string_view line, std::uint64_t file_size, std::uint64_t index,
                    std::uint8_t* out, std::size_t& decoded) {
  const bool full_line = index < file_size / kBytesPerLine;
  if (full_line && line.size() == kBodyLineChars) {
    decoded = kBytesPerLine;
    return DecodeFullBodyLine(line.data(), index, out);
  }
  if (full_line || !BodyLineFitsAt(line, file_size, index)) return false;
  const long bytes = DecodeBase64(line.data(), line.size() - kCheckLength, out);
  if (bytes < 0 || static_cast<std::uint64_t>(bytes) != file_size - index * kBytesPerLine) {
    return false;
  }
  decoded = static_cast<std::size_t>(bytes);
  return true;
}

}  // namespace dovetrax::vek
