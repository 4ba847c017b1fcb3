// Reading the fields of a trailer line and what the recover job derives
// from them.
#include "parts/trailer_fields.h"

#include <charconv>
#include <cstddef>

#include "parts/part_name.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {
}  // namespace

TrailerFields ReadTrailerFields(const ShortText& trailer_line) {
  TrailerFields fields;
  fields.checksum_token = ExtractWords(trailer_line, 6, 1);
  fields.part_number = PartCount(ExtractWords(trailer_line, 8, 1));
  fields.total_parts = PartCount(ExtractWords(trailer_line, 10, 1));
  fields.restored_name = RestAfterWord(trailer_line, 11);
  return fields;
}

// Each round skips the blanks before a word and then the word itself, so a run of blanks counts as
// one gap: "a  b c d" with word 2 leaves " c d", which is trimmed to "c d".
ShortText RestAfterWord(const ShortText& line, std::uint8_t word) {
  const std::string_view text = line.view();
  std::size_t at = 0;
  for (std::uint8_t found = 0; found < word; ++found) {
    while (at < text.size() && text[at] == ' ') ++at;
    // The line ran out before this word began. A line that ends right after the last word asked
    // for passes this test and gives an empty rest below.
    if (at == text.size()) return ShortText();
    while (at < text.size() && text[at] != ' ') ++at;
  }
  ShortText rest(text.substr(at));
  TrimText(rest);
  return rest;
}

std::uint32_t PartCount(const ShortText& word) {
  const char* const first = word.data();
  const char* const last = first + word.size();
  if (first == last || *first < '0' || *first > '9') return 0;  // digits only, no sign
  std::uint32_t value = 0;
  const std::from_chars_result end = std::from_chars(first, last, value);
  // An overflow shows in ec, and a stray character leaves ptr short of the end, so "12a" gives 0
  // and not 12.
  if (end.ec != std::errc() || end.ptr != last || value > kMostParts) return 0;
  return value;
}

ShortText CarriedChecksum(const ShortText& token) {
  // substr throws when its start lies past the end, so a token shorter than two characters must
  // not reach it.
  if (token.size() <= 2) return ShortText();
  return ShortText(token.view().substr(2, 4));
}

ShortText ArchiveExtension(const ShortText& restored_name) {
  const ShortText name = StripPath(restored_name);
  // The first dot counts, not the last: "data.tar.gz" gives "TAR".
  const std::size_t dot = name.view().find('.');
  const std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
  return UpperText(ShortText(name.view().substr(start, 3)));
}

ShortText ArchiverFileArgument(const ShortText& restored_name) {
  const ShortText name = StripPath(restored_name);
  if (!name.empty() && name[0] == '-') return "./" + name;
  return name;
}

}  // namespace dovetrax
