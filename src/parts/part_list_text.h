// The message lines that name parts: which are missing or damaged, which
// part files hold damaged lines, which part came a second time unlike the
// first, which parts parity rebuilt and which parity was left out. Each is
// cut to a width, ending in "..." where it had to be cut, so that it fits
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
// Missing and damaged parts counted apart, and how many more parity parts
// a rebuild needs (none said when 0): "DOVETRAX: damaged parts 4, 6, 9, 11
// of 24; 1 more parity part needed", "DOVETRAX: missing part 2, damaged
// parts 4, 6 of 24; 2 more parity parts needed".
ShortText LostPartsText(const std::vector<std::uint32_t>& missing, const std::vector<std::uint32_t>& damaged,
                        std::uint32_t total, std::uint32_t needed, std::size_t width);
// "DOVETRAX: damaged: DEMO.!4 (part 4), DEMO.!1 (part 7)".
ShortText DamagedPartsText(const std::vector<NamedPart>& parts, std::size_t width);
// "DOVETRAX: differing copy left out: DEMO.!7 (part 4)".
ShortText SecondCopiesText(const std::vector<NamedPart>& parts, std::size_t width);
// "DOVETRAX: rebuilt part 4 from parity", "DOVETRAX: rebuilt parts 3, 7-9
// from parity".
ShortText RebuiltPartsText(const std::vector<std::uint32_t>& parts, std::size_t width);
// "DOVETRAX: parity of another text left out: DATA.!P1, DATA.!P3".
ShortText ParityLeftOutText(const std::vector<ShortText>& files, std::size_t width);

}  // namespace dovetrax
