// Checking the lines of a region; see region_lines.h.
#include "parts/region_lines.h"

#include <memory>
#include <string>

#include "vek/line_check.h"
#include "vek/vek_format.h"

namespace dovetrax {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

// The lines of a text taken piece by piece; a line may run on into the
// next piece.
class LineChecks {
 public:
  explicit LineChecks(std::optional<std::uint64_t> first_line) : number_(first_line) {}

  // False as soon as a line fails.
  bool Take(std::string_view piece) {
    if (!pending_.empty()) {
      pending_.append(piece);
      const std::string held = std::move(pending_);
      pending_.clear();
      return TakeWhole(held);
    }
    return TakeWhole(piece);
  }
  // True when no line was left open.
  bool Ended() const { return pending_.empty(); }

 private:
  bool TakeWhole(std::string_view rest) {
    for (std::size_t end; (end = rest.find(kLineEnd)) != std::string_view::npos;) {
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + kLineEnd.size());
      if (!number_) {
        const long own = vek::CheckedLineNumber(line);
        if (own < 0) return false;
        number_ = static_cast<std::uint64_t>(own);
      }
      if (!vek::LineChecksAt(line, *number_)) return false;
      ++*number_;
    }
    if (rest.size() > vek::kMaxLineChars + kLineEnd.size()) return false;  // no line of a VEK text
    pending_ = std::string(rest);
    return true;
  }

  std::optional<std::uint64_t> number_;
  std::string pending_;  // a line begun in the piece before
};

}  // namespace

bool LinesCheck(std::string_view bytes, std::optional<std::uint64_t> first_line) {
  LineChecks checks(first_line);
  return checks.Take(bytes) && checks.Ended();
}

bool RegionLinesCheck(RegionFile& file, std::uint64_t offset, std::uint64_t bytes,
                      std::optional<std::uint64_t> first_line) {
  const auto block = std::make_unique<char[]>(kBlock);
  LineChecks checks(first_line);
  while (bytes > 0) {
    const std::size_t piece = bytes < kBlock ? static_cast<std::size_t>(bytes) : kBlock;
    if (!file.ReadAt(offset, block.get(), piece) || !checks.Take(std::string_view(block.get(), piece))) return false;
    offset += piece;
    bytes -= piece;
  }
  return checks.Ended();
}

}  // namespace dovetrax
