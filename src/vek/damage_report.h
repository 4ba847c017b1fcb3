// Collects the numbers of damaged lines while a text is read and says them
// in one line: the first few by number, and how many in all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dovetrax::vek {

class DamageReport {
 public:
  static constexpr std::size_t kNamed = 5;

  void Add(std::uint64_t line_number);
  std::uint64_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // "damaged line 7", "damaged lines 7, 9 (2 in all)",
  // "damaged lines 7, 9, 12, 13, 20 and 4 more (9 in all)".
  std::string Text() const;

 private:
  std::array<std::uint64_t, kNamed> first_{};
  std::uint64_t count_ = 0;
};

}  // namespace dovetrax::vek
