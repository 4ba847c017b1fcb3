// Counts lines with the same reader the copy uses, so the count and the copy
// can never disagree.
#include "jobs/text_line_count.h"

#include "platform/files/text_file.h"

namespace dovetrax {

std::optional<std::uint64_t> CountTextLines(const ShortText& name) {
  TextReader reader;
  if (!reader.Open(name)) return std::nullopt;
  std::uint64_t lines = 0;
  ShortText line;
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    ++lines;
  }
  const bool failed = reader.failed();
  reader.Close();
  if (failed) return std::nullopt;
  return lines;
}

}  // namespace dovetrax
