// Joining format=flowed lines; see flowed_text.h.
#include "mail/mime/flowed_text.h"

namespace dovetrax {

namespace {
// Take strips a line's quote signs and stuffing blank, then appends it to the line in hand, which
// Flush lets out at a hard line end, a change of depth, the length limit or the end of the text.
constexpr std::size_t kLongestJoinedLine = 64 * 1024;
}  // namespace

void FlowedLines::Flush(std::string& out) {
  if (!open_) return;
  out.append(depth_, '>');
  if (depth_ > 0) out += ' ';
  out += text_;
  out += '\n';
  text_.clear();
  open_ = false;
}

void FlowedLines::Take(std::string_view line, std::string& out) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::size_t depth = 0;
  while (depth < line.size() && line[depth] == '>') ++depth;
  line.remove_prefix(depth);
  if (line.starts_with(' ')) line.remove_prefix(1);
  // A signature separator is never a soft break.
  const bool soft = line.ends_with(' ') && line != "-- ";
  // A change of quoting depth ends the line in hand even after a soft break.
  if (open_ && depth_ != depth) Flush(out);
  // "> a " then "> b" gives "> a b", or "> ab" when the blank is deleted.
  if (soft && delete_space_) line.remove_suffix(1);
  text_ += line;
  depth_ = depth;
  open_ = true;
  if (!soft || text_.size() >= kLongestJoinedLine) Flush(out);
}

void FlowedLines::Finish(std::string& out) { Flush(out); }

std::string UnflowText(std::string_view text, bool delete_space) {
  std::string out;
  FlowedLines lines(delete_space);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.Take(text.substr(0, end), out);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  lines.Finish(out);
  return out;
}

}  // namespace dovetrax
