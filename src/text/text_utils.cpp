// The text and file-name operations. Each works on one ShortText and keeps
// no state; none can fail.
#include "text/ascii_case.h"
#include "text/text_utils.h"

#include <charconv>
#include <cstddef>

namespace dovetrax {

namespace {

constexpr char kBlank = ' ';

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsTrimmed(char c) { return c == kBlank || c == '\r' || c == '\n'; }

// Where the last path component starts: just after the last '/' or '\'.
std::size_t LastComponentStart(const ShortText& name) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (IsSeparator(name[i])) start = i + 1;
  }
  return start;
}

}  // namespace

ShortText UpperText(const ShortText& text) {
  ShortText result(text.view());
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = AsciiUpper(result[i]);
  return result;
}

ShortText LowerText(const ShortText& text) {
  ShortText result(text.view());
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = AsciiLower(result[i]);
  return result;
}

ShortText RemoveSpaces(const ShortText& text) {
  ShortText result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kBlank) result.push_back(text[i]);
  }
  return result;
}

void TrimText(ShortText& text) {
  std::size_t end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  std::size_t start = 0;
  while (start < end && IsTrimmed(text[start])) ++start;
  text = text.view().substr(start, end - start);
}

// Words are runs of non-blanks; the wanted ones are joined by one blank. A
// count of 0 stands for "to the end": the text cannot hold more words than
// characters.
ShortText ExtractWords(const ShortText& text, std::uint8_t first, std::uint8_t count) {
  const int wanted = count == 0 ? static_cast<int>(text.size()) : count;
  const int last = first + wanted - 1;
  ShortText result;
  int found = 0;
  std::size_t pos = 0;
  while (found < last && pos < text.size()) {
    while (pos < text.size() && text[pos] == kBlank) ++pos;
    if (pos == text.size()) break;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != kBlank) ++pos;
    ++found;
    if (found >= first) {
      if (!result.empty()) result.push_back(kBlank);
      result.append(text.view().substr(start, pos - start));
    }
  }
  return result;
}

ShortText IntText(std::int32_t value) {
  char digits[12];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  return ShortText(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
}

// Six hexadecimal digits of the value, capitals, optionally without leading
// zeros; 0 is "0". The field has room for six digits only, so a value
// outside 0..16777215 keeps its low six digits, a negative one taken in
// two's complement (-1 is FFFFFF); when those six are all zero the result is
// "0" too.
ShortText HexText(std::int32_t value, bool drop_leading_zeros) {
  if (value == 0) return ShortText("0");
  constexpr std::size_t kWidth = 6;
  char digits[kWidth];
  const std::uint32_t low = static_cast<std::uint32_t>(value) & 0xFFFFFFu;
  const std::to_chars_result end = std::to_chars(digits, digits + kWidth, low, 16);
  const std::size_t count = static_cast<std::size_t>(end.ptr - digits);
  ShortText text = drop_leading_zeros ? ShortText() : ShortText(std::string(kWidth - count, '0'));
  for (std::size_t i = 0; i < count; ++i) text.push_back(AsciiUpper(digits[i]));
  return text;
}

ShortText StripPath(const ShortText& name) {
  return ShortText(name.view().substr(LastComponentStart(name)));
}

ShortText StripExtension(const ShortText& name) {
  const std::size_t start = LastComponentStart(name);
  const std::size_t dot = name.view().find('.', start);
  return ShortText(name.view().substr(0, dot));
}

}  // namespace dovetrax
