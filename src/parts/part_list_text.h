// The message lines that name parts: which are missing, which part files
// hold damaged lines, which part came a second time unlike the first. Each
// is cut to a width, ending in "..." where it had to be cut, so that it fits
// the line it is shown on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/short_text.h"

namespace dovetrax {

// A part and the file it came in.
struct NamedPart {
  ShortText file;
  std::uint32_t number = 0;
};

// "DOVETRAX: missing parts 3, 7-9 of 24"; runs of numbers as ranges.
ShortText MissingPartsText(const std::vector<std::uint32_t>& missing, std::uint32_t total, std::size_t width);
// "DOVETRAX: damaged: DEMO.!4 (part 4), DEMO.!1 (part 7)".
ShortText DamagedPartsText(const std::vector<NamedPart>& parts, std::size_t width);
// "DOVETRAX: differing copy left out: DEMO.!7 (part 4)".
ShortText SecondCopiesText(const std::vector<NamedPart>& parts, std::size_t width);

}  // namespace dovetrax
