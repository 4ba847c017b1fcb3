// Checking the lines of a region; see region_lines.h.
#include "parts/region_lines.h"

#include <memory>
#include <string>
#include <string_view>

#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax {

namespace {
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";
}  // namespace

bool RegionLinesCheck(TextWriter& file, std::uint64_t offset, std::uint64_t bytes,
                      std::optional<std::uint64_t> first_line) {
  const auto block = std::make_unique<char[]>(kBlock);
  std::string pending;  // a line begun in the block before
  std::optional<std::uint64_t> number = first_line;
  while (bytes > 0) {
    const std::size_t piece = bytes < kBlock ? static_cast<std::size_t>(bytes) : kBlock;
    if (!file.ReadRegion(offset, block.get(), piece)) return false;
    offset += piece;
    bytes -= piece;
    pending.append(block.get(), piece);
    std::string_view rest = pending;
    for (std::size_t end; (end = rest.find(kLineEnd)) != std::string_view::npos;) {
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + kLineEnd.size());
      if (!number) {
        const long own = vek::CheckedLineNumber(line);
        if (own < 0) return false;
        number = static_cast<std::uint64_t>(own);
      }
      if (!vek::LineChecksAt(line, *number)) return false;
      ++*number;
    }
    if (rest.size() > vek::kMaxLineChars + kLineEnd.size()) return false;  // no line of a VEK text
    pending = std::string(rest);
  }
  return pending.empty();
}

}  // namespace dovetrax
