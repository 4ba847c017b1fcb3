// The part file format: the names formed from NAME, the lines of a part and
// the job text files through which parts are written and read.
#pragma once

#include <cstdint>

#include "jobs/job_state.h"
#include "text/short_text.h"

namespace dovetrax {

// Binds the job input text file to the name and opens it for reading.
bool OpenInputText(JobState& state, const ShortText& name);
// The same for a part file, whose lines may end in any way a message system
// left them (LineEnds::kAny).
bool OpenPartText(JobState& state, const ShortText& name);
// Binds the job output text file to the name: appended to when it exists
// (after the Ctrl-Z cut), created otherwise.
bool OpenOutputText(JobState& state, const ShortText& name);
// Binds the job output text file to the name and starts the file afresh.
bool CreateOutputText(JobState& state, const ShortText& name);

ShortText PartFileName(const ShortText& stem, std::uint32_t part);  // NAME.!i
ShortText SubjectLine(const ShortText& main_name, std::uint32_t part, std::uint32_t total);
ShortText HeaderLine(const ShortText& file_size_text);
ShortText TrailerLine(const ShortText& checksum_text, std::uint32_t part, std::uint32_t total,
                      const ShortText& main_name);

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
