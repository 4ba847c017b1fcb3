// Text sent as format=flowed (a mail client's soft line breaks) joined back
// into the lines it was made from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dovetrax {

// A line that ends in a blank goes on in the next line of the same quoting
// depth; with `delete_space` (delsp=yes) that blank is not part of the
// text. The blank that stuffs a line starting with a blank, '>' or "From "
// is taken off. Lines come out ending in LF, quoted ones behind their '>'
// signs and one blank. A joined line is let out once it is 64 KiB long,
// so that no text holds more than that.
class FlowedLines {
 public:
  explicit FlowedLines(bool delete_space) : delete_space_(delete_space) {}
  // The next line, without its line end; what it completes is appended to
  // `out`.
  void Take(std::string_view line, std::string& out);
  // The text ended: the line in hand goes out.
  void Finish(std::string& out);

 private:
  void Flush(std::string& out);

  bool delete_space_;
  std::string text_;
  std::size_t depth_ = 0;
  bool open_ = false;
};

// The whole of a flowed text at once.
std::string UnflowText(std::string_view text, bool delete_space);

}  // namespace dovetrax
