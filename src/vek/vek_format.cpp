// Formatting and parsing the header and end lines of a VEK text.
#include "vek/vek_format.h"

#include <charconv>

#include "text/ascii_case.h"
#include "vek/base64_codec.h"
#include "vek/line_check.h"
#include "vek/name_escape.h"

namespace dovetrax::vek {

namespace {

// Builds and parses the header and end lines: a tag, key=value words parted by blanks, and a check
// tied to the line's number. Formatting finishes in WithCheck. Parsing starts in CheckedWords,
// which tests length, tag and check before a word is looked at; the words are then taken in fixed
// order, and a fault at any step gives nullopt.
constexpr std::string_view kSizeKey = "size=";
constexpr std::string_view kCrcKey = "crc32=";
constexpr std::string_view kNameKey = "name=";
constexpr std::string_view kLinesKey = "lines=";

constexpr std::size_t kCrcDigits = 8;
constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// Adds " <check>" for the line's number.
std::string WithCheck(std::string line, std::uint64_t line_number) {
  // The blank goes in before the length is taken, because the check covers it too.
  line.push_back(' ');
  const std::size_t length = line.size();
  line.resize(length + kCheckLength);
  AppendCheck(line.data(), length, line_number);
  return line;
}

// Takes the next blank-separated word off `rest`.
std::string_view NextWord(std::string_view& rest) {
  // Two blanks in a row yield an empty word, which then matches no key.
  const std::size_t blank = rest.find(' ');
  const std::string_view word = rest.substr(0, blank);
  rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  return word;
}

// The value after `key`, or nullopt when the word does not start with it.
std::optional<std::string_view> ValueOf(std::string_view word, std::string_view key) {
  if (word.substr(0, key.size()) != key) return std::nullopt;
  return word.substr(key.size());
}

// Decimal without sign or leading zeros, within 64 bits.
std::optional<std::uint64_t> ParseCount(std::optional<std::string_view> text) {
  // "0" is accepted, "007" is not.
  if (!text || text->empty() || (text->size() > 1 && text->front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars takes no sign for an unsigned type and reports overflow; comparing the end refuses
  // trailing characters such as "12x".
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Exactly eight upper-case hex digits.
std::optional<std::uint32_t> ParseCrc(std::optional<std::string_view> text) {
  if (!text || text->size() != kCrcDigits) return std::nullopt;
  if (text->find_first_not_of(kUpperHexDigits) != std::string_view::npos) return std::nullopt;
  std::uint32_t value = 0;
  // The result needs no test: eight hex digits always fit in 32 bits, and the lines above have
  // ruled out everything else, lower case included.
  std::from_chars(text->data(), text->data() + text->size(), value, 16);
  return value;
}

// The words of a checked line after its tag, the check removed; nullopt when
// the check fails.
std::optional<std::string_view> CheckedWords(std::string_view line, std::string_view tag,
                                             std::uint64_t line_number) {
  if (line.size() > kMaxLineChars || line.substr(0, tag.size()) != tag) return std::nullopt;
  // Keeps the subtractions below from wrapping. With an 8-character tag and a 2-character check
  // the shortest line is 11 characters, and its words come out empty.
  if (line.size() < tag.size() + 1 + kCheckLength) return std::nullopt;
  if (line[line.size() - kCheckLength - 1] != ' ') return std::nullopt;
  if (!LineChecksAt(line, line_number)) return std::nullopt;
  return line.substr(tag.size(), line.size() - tag.size() - kCheckLength - 1);
}

}  // namespace

std::string CrcText(std::uint32_t crc) {
  char digits[kCrcDigits];
  const std::to_chars_result end = std::to_chars(digits, digits + kCrcDigits, crc, 16);
  const auto count = static_cast<std::size_t>(end.ptr - digits);
  // to_chars gives lower case without leading zeros, so 0x1A2B arrives as "1a2b" and leaves as
  // "00001A2B".
  std::string text(kCrcDigits - count, '0');
  for (std::size_t i = 0; i < count; ++i) text.push_back(AsciiUpper(digits[i]));
  return text;
}


std::size_t BodyDataLength(std::uint64_t size, std::uint64_t index) {
  const std::uint64_t start = index * kBytesPerLine;
  if (start >= size) return 0;
  const std::uint64_t rest = size - start;
  // For a file of 100 bytes, index 2 starts at byte 90; the 10 bytes left take 16 characters with
  // padding.
  return rest >= kBytesPerLine ? kBodyDataChars : EncodedLength(static_cast<std::size_t>(rest));
}

std::optional<std::string> FormatHeaderLine(const Header& header) {
  std::string line(kHeaderTag);
  line += kSizeKey;
  line += std::to_string(header.size);
  line += ' ';
  line += kCrcKey;
  line += CrcText(header.crc);
  line += ' ';
  line += kNameKey;
  line += EscapeName(header.name);
  // Counts in the blank and the check that WithCheck has yet to add.
  if (line.size() + 1 + kCheckLength > kMaxLineChars) return std::nullopt;
  return WithCheck(std::move(line), 1);
}

std::optional<Header> ParseHeaderLine(std::string_view line) {
  std::optional<std::string_view> words = CheckedWords(line, kHeaderTag, 1);
  if (!words) return std::nullopt;
  std::string_view rest = *words;
  // Each NextWord call shortens rest, so these three statements must stay in the order of the
  // words on the line.
  const auto size = ParseCount(ValueOf(NextWord(rest), kSizeKey));
  const auto crc = ParseCrc(ValueOf(NextWord(rest), kCrcKey));
  const auto escaped = ValueOf(NextWord(rest), kNameKey);
  if (!size || !crc || !escaped || !rest.empty()) return std::nullopt;
  std::optional<std::string> name = UnescapeName(*escaped);
  if (!name) return std::nullopt;
  return Header{*size, *crc, std::move(*name)};
}

std::string FormatEndLine(const EndLine& end) {
  std::string line(kEndTag);
  line += kLinesKey;
  line += std::to_string(end.lines);
  line += ' ';
  line += kCrcKey;
  line += CrcText(end.crc);
  return WithCheck(std::move(line), end.lines + 2);
}

std::optional<EndLine> ParseEndLine(std::string_view line, std::uint64_t line_number) {
  std::optional<std::string_view> words = CheckedWords(line, kEndTag, line_number);
  if (!words) return std::nullopt;
  std::string_view rest = *words;
  const auto lines = ParseCount(ValueOf(NextWord(rest), kLinesKey));
  const auto crc = ParseCrc(ValueOf(NextWord(rest), kCrcKey));
  if (!lines || !crc || !rest.empty()) return std::nullopt;
  return EndLine{*lines, *crc};
}

}  // namespace dovetrax::vek
