// Joining format=flowed lines; see flowed_text.h.
#include "mail/flowed_text.h"

#include <cstddef>

namespace dovetrax {

namespace {

// The logical line being joined, and its quoting depth.
struct Paragraph {
  std::string text;
  std::size_t depth = 0;
  bool open = false;

  void Flush(std::string& out) {
    // Nothing open means nothing to write, whereas an empty line opens a paragraph and so still
    // comes out as a line end.
    if (!open) return;
    out.append(depth, '>');
    if (depth > 0) out += ' ';
    out += text;
    out += '\n';
    text.clear();
    open = false;
  }
};

}  // namespace

std::string UnflowText(std::string_view text, bool delete_space) {
  std::string out;
  Paragraph paragraph;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    std::size_t depth = 0;
    while (depth < line.size() && line[depth] == '>') ++depth;
    line.remove_prefix(depth);
    // Taken off before the test for a soft break, so a line of one blank counts as empty and ends
    // its paragraph.
    if (line.starts_with(' ')) line.remove_prefix(1);
    // A signature separator is never a soft break.
    const bool soft = line.ends_with(' ') && line != "-- ";
    // A change of depth ends the paragraph even after a soft break, so text of two quoting levels
    // is not run together.
    if (paragraph.open && paragraph.depth != depth) paragraph.Flush(out);
    if (soft && delete_space) line.remove_suffix(1);
    paragraph.text += line;
    paragraph.depth = depth;
    paragraph.open = true;
    if (!soft) paragraph.Flush(out);
  }
  // Writes out a last paragraph whose final line was soft.
  paragraph.Flush(out);
  return out;
}

}  // namespace dovetrax
