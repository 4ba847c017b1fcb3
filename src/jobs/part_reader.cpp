// How a reader finds the parts in a file. A header counts only exactly as
// written and in the first column; a trailer in any letter case, also in the
// first column. Everything between them is body, blank lines and a second
// header included.
#include <cstring>

#include "jobs/part_format.h"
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

PartReader::LineKind PartReader::Take(const ShortText& line) {
  if (!inside_) {
    std::string_view start = line.view();
    if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
    if (!start.starts_with(kHeaderStart)) return LineKind::kIgnored;
    inside_ = true;
    return LineKind::kHeader;
  }
  if (IsTrailerLine(line)) {
    inside_ = false;
    return LineKind::kTrailer;
  }
  return LineKind::kBody;
}

}  // namespace dovetrax
