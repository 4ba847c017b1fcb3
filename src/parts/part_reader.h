// How a reader finds the parts in a file: the header and trailer lines and
// the rules that take a file's lines one by one.
#pragma once

#include <cstddef>

#include "text/short_text.h"

namespace dovetrax {

// True when the line, exactly as read, begins a part.
bool IsHeaderLine(const ShortText& line);
// True when the line, upper-cased, ends a part.
bool IsTrailerLine(const ShortText& line);

// The reader's rules for one part file: outside a part until a header, body
// lines inside, a trailer ends a part; several parts per file. A part quoted
// in a reply (every line behind the same run of '>' signs, each with or
// without a blank after it) is read with that prefix taken off. So is a
// part indented as a block of code: the same run of blanks, or one tab,
// before its header and every line up to its trailer; a line without that
// indent shows that it was no part, and is read as a line outside one.
class PartReader {
 public:
  enum class LineKind { kIgnored, kHeader, kBody, kTrailer };
  // Classifies the next line of the file and moves the state on. Inside a
  // quoted or indented part the line loses its prefix first.
  LineKind Take(ShortText& line);
  bool inside_part() const { return inside_; }
  // True right after a Take that found an indented part to be none: the
  // lines since its header were no part.
  bool dropped_part() const { return dropped_; }
  // The number of '>' signs before every line of the part in hand; 0 for a
  // part that is not quoted.
  std::size_t quote_depth() const { return depth_; }
  // True when the lines of the part in hand (or of the part that ended
  // last) lose a prefix.
  bool prefixed() const { return depth_ > 0 || indent_ > 0; }
  // Takes the prefix of the part in hand, or of the part that ended last,
  // off a line; false when the line lacks the indent of an indented part.
  bool TakePrefix(ShortText& line) const;
  void StartFile() {
    inside_ = false;
    dropped_ = false;
    depth_ = 0;
    indent_ = 0;
  }

 private:
  LineKind TakeOutside(ShortText& line);

  bool inside_ = false;
  bool dropped_ = false;
  std::size_t depth_ = 0;
  std::size_t indent_ = 0;  // characters of indent, all blanks or one tab
  char indent_char_ = ' ';
};

}  // namespace dovetrax
