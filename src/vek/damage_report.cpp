// Wording of the damaged-lines report; see damage_report.h.
#include "vek/damage_report.h"

namespace dovetrax::vek {

void DamageReport::Add(std::uint64_t line_number) {
  // The count before this line is also the next free slot.
  if (count_ < kNamed) first_[count_] = line_number;
  ++count_;
  // A number right after the last run extends it: 7, 8, 12 become 7..8 and 12..12. With
  // kKeptRanges runs held, a new run is dropped, though count_ still includes its lines.
  if (!ranges_.empty() && ranges_.back().last + 1 == line_number) {
    ranges_.back().last = line_number;
  } else if (ranges_.size() < kKeptRanges) {
    ranges_.push_back(LineRange{line_number, line_number});
  }
}

std::string DamageReport::Text() const {
  if (count_ == 0) return "";
  if (count_ == 1) return "damaged line " + std::to_string(first_[0]);
  std::string text = "damaged lines ";
  // Caps the loop at the slots that Add filled.
  const std::size_t named = count_ < kNamed ? static_cast<std::size_t>(count_) : kNamed;
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(first_[i]);
  }
  if (count_ > named) text += " and " + std::to_string(count_ - named) + " more";
  text += " (" + std::to_string(count_) + " in all)";
  return text;
}

}  // namespace dovetrax::vek
