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
// without a blank after it) is read with that prefix taken off.
class PartReader {
 public:
  enum class LineKind { kIgnored, kHeader, kBody, kTrailer };
  // Classifies the next line of the file and moves the state on. Inside a
  // quoted part the line loses its quoting prefix first.
  LineKind Take(ShortText& line);
  bool inside_part() const { return inside_; }
  // The number of '>' signs before every line of the part in hand; 0 for a
  // part that is not quoted.
  std::size_t quote_depth() const { return depth_; }
  void StartFile() {
    inside_ = false;
    depth_ = 0;
  }

 private:
  bool inside_ = false;
  std::size_t depth_ = 0;
};

}  // namespace dovetrax
