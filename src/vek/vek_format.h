// The VEK 2.0 text: what its lines hold and how long they are.
//
//   VEK 2.0 size=<bytes> crc32=<8 hex digits> name=<escaped name> <check>
//   <body line> ...                       60 base64 characters + <check>
//   VEK end lines=<body lines> crc32=<8 hex digits> <check>
//
// Each body line carries the next 45 bytes of the file (the last one the
// rest, padded as base64 is), so no line is longer than 62 characters. The
// two-character check (line_check.h) of line n covers everything before it
// on the line and the number n; the header is line 1, the end line is line
// body lines + 2. Lines end in CR LF. Nothing in the text is a control
// character, and no line begins with '='.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dovetrax::vek {

inline constexpr std::string_view kHeaderTag = "VEK 2.0 ";
inline constexpr std::string_view kEndTag = "VEK end ";
// What begins the header and the end line, and no body line.
inline constexpr std::string_view kTagStart = "VEK ";
inline constexpr std::string_view kLineEnd = "\r\n";

// A CRC-32 as the lines record it: eight upper-case hex digits, leading
// zeros kept.
std::string CrcText(std::uint32_t crc);

inline constexpr std::size_t kBytesPerLine = 45;
inline constexpr std::size_t kBodyDataChars = 60;
inline constexpr std::size_t kBodyLineChars = kBodyDataChars + 2;
inline constexpr std::size_t kMaxLineChars = 255;

// Body lines for a file of `size` bytes.
constexpr std::uint64_t BodyLineCount(std::uint64_t size) {
  return (size + kBytesPerLine - 1) / kBytesPerLine;
}

// Characters before the check on body line `index` (0-based) of a file of
// `size` bytes.
std::size_t BodyDataLength(std::uint64_t size, std::uint64_t index);

// The file line number of body line `index`, and of the end line.
constexpr std::uint64_t BodyLineNumber(std::uint64_t index) { return index + 2; }
constexpr std::uint64_t EndLineNumber(std::uint64_t size) { return BodyLineCount(size) + 2; }

struct Header {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::string name;  // as recorded, unescaped: still outside input
};

// The header line without its line end; nullopt when the escaped name makes
// it longer than kMaxLineChars.
std::optional<std::string> FormatHeaderLine(const Header& header);
// nullopt unless the line is a well-formed header whose check holds.
std::optional<Header> ParseHeaderLine(std::string_view line);

struct EndLine {
  std::uint64_t lines = 0;
  std::uint32_t crc = 0;
};
std::string FormatEndLine(const EndLine& end);
// nullopt unless well formed and checked at `line_number`.
std::optional<EndLine> ParseEndLine(std::string_view line, std::uint64_t line_number);

}  // namespace dovetrax::vek
