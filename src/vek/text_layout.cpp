// The line offsets of a VEK 2.0 text; see text_layout.h.
#include "vek/text_layout.h"

#include <string>

#include "vek/vek_format.h"

namespace dovetrax::vek {

namespace {
constexpr std::uint64_t kFullBodyLine = kBodyLineChars + kLineEnd.size();
}  // namespace

std::uint64_t TextLayout::LineOffset(std::uint64_t number) const {
  if (number <= 1) return 0;
  const std::uint64_t body = number - 2;  // body lines before the line
  if (body <= body_lines) {
    if (body == body_lines && body_lines > 0) {
      return header_length + (body_lines - 1) * kFullBodyLine + last_body_length;
    }
    return header_length + body * kFullBodyLine;
  }
  return LineOffset(body_lines + 2) + end_length;
}

std::optional<TextLayout> LayoutOfText(std::uint64_t size, std::string_view name) {
  const std::optional<std::string> header = FormatHeaderLine({size, 0, std::string(name)});
  if (!header) return std::nullopt;
  TextLayout layout;
  layout.header_length = header->size() + kLineEnd.size();
  layout.body_lines = BodyLineCount(size);
  if (layout.body_lines > 0) {
    // The data, its two-character check and the line end.
    layout.last_body_length = BodyDataLength(size, layout.body_lines - 1) + 2 + kLineEnd.size();
  }
  layout.end_length = FormatEndLine({layout.body_lines, 0}).size() + kLineEnd.size();
  return layout;
}

}  // namespace dovetrax::vek
