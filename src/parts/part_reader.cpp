// How a reader finds the parts in a file. A header counts only exactly as
// written and in the first column; a trailer in any letter case, also in the
// first column. Everything between them is body, blank lines and a second
// header included. A header behind a quoting prefix ("> ", ">>", "> > ")
// starts a quoted part, whose lines all lose that many '>' signs; a header
// behind blanks or a tab starts an indented part, which is one only as long
// as every line keeps the indent.
#include "parts/part_reader.h"

#include <cstring>

#include "text/text_utils.h"

namespace dovetrax {

namespace {
constexpr std::string_view kHeaderStart = "=== TOP";
constexpr std::string_view kTrailerStart = "=== DOVETRAX";
// Files joined one after the other can carry a byte order mark each, which
// then stands before a header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

bool IsHeaderLine(const ShortText& line) { return line.view().starts_with(kHeaderStart); }

bool IsTrailerLine(const ShortText& line) {
  // Only the first twelve characters decide, so only they are upper-cased.
  const ShortText start(line.view().substr(0, kTrailerStart.size()));
  return UpperText(start) == kTrailerStart;
}

namespace {

// How many characters a quoting prefix of at most `most` '>' signs, each
// with an optional blank after it, takes at the start of the text, and how
// many signs it holds.
std::size_t QuotePrefix(std::string_view text, std::size_t most, std::size_t& signs) {
  std::size_t at = 0;
  signs = 0;
  while (signs < most && at < text.size() && text[at] == '>') {
    ++signs;
    ++at;
    if (at < text.size() && text[at] == ' ') ++at;
  }
  return at;
}

// The indent of a line: its run of blanks, or one tab.
std::size_t IndentOf(std::string_view text) {
  if (text.starts_with('\t')) return 1;
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

}  // namespace

PartReader::LineKind PartReader::TakeOutside(ShortText& line) {
  std::string_view start = line.view();
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  std::size_t signs = 0;
  std::size_t indent = 0;
  if (!start.empty() && start[0] == '>') {
    start.remove_prefix(QuotePrefix(start, ShortText::kMaxLength, signs));
  } else {
    indent = IndentOf(start);
    start.remove_prefix(indent);
  }
  if (!start.starts_with(kHeaderStart)) return LineKind::kIgnored;
  inside_ = true;
  depth_ = signs;
  indent_ = indent;
  indent_char_ = indent > 0 ? line.view()[line.size() - start.size() - 1] : ' ';
  return LineKind::kHeader;
}

bool PartReader::TakePrefix(ShortText& line) const {
  if (depth_ > 0) {
    std::size_t signs = 0;
    const std::size_t prefix = QuotePrefix(line.view(), depth_, signs);
    line = ShortText(line.view().substr(prefix));
    return true;
  }
  if (indent_ == 0) return true;
  if (line.size() < indent_) return false;
  for (std::size_t i = 0; i < indent_; ++i) {
    if (line[i] != indent_char_) return false;
  }
  line = ShortText(line.view().substr(indent_));
  return true;
}

PartReader::LineKind PartReader::Take(ShortText& line) {
  dropped_ = false;
  if (inside_ && !TakePrefix(line)) {
    // An indented header whose lines lost the indent: it began no part.
    dropped_ = true;
    inside_ = false;
  }
  if (!inside_) return TakeOutside(line);
  if (IsTrailerLine(line)) {
    inside_ = false;
    return LineKind::kTrailer;
  }
  return LineKind::kBody;
}

}  // namespace dovetrax
