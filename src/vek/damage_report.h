// Collects the numbers of damaged lines while a text is read and says them
// in one line: the first few by number, and how many in all. The runs of
// damaged lines are kept too, as many as a report of them can carry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dovetrax::vek {

// Lines first..last of a text, numbered from 1.
struct LineRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

class DamageReport {
 public:
  static constexpr std::size_t kNamed = 5;
  static constexpr std::size_t kKeptRanges = 256;

  void Add(std::uint64_t line_number);
  std::uint64_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // "damaged line 7", "damaged lines 7, 9 (2 in all)",
  // "damaged lines 7, 9, 12, 13, 20 and 4 more (9 in all)".
  std::string Text() const;
  // The runs of damaged lines in order, the first kKeptRanges of them.
  const std::vector<LineRange>& ranges() const { return ranges_; }

 private:
  std::vector<LineRange> ranges_;
  std::array<std::uint64_t, kNamed> first_{};
  std::uint64_t count_ = 0;
};

}  // namespace dovetrax::vek
