// The number of lines a text file gives when it is read line by line: what
// the part loop of a split will copy, counted before the first part is cut.
#pragma once

#include <cstdint>
#include <optional>

#include "text/short_text.h"

namespace dovetrax {

// Lines by the reading rules of the job text files (a CR ends a line, an LF
// right after it belongs to it, a Ctrl-Z ends the file, a last line without
// a CR counts); nothing when the file cannot be opened or a read fails.
std::optional<std::uint64_t> CountTextLines(const ShortText& name);

}  // namespace dovetrax
