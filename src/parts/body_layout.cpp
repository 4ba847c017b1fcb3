// BodyLayout: see body_layout.h.
#include "parts/body_layout.h"

namespace dovetrax {

// Works out where each body starts from the sizes seen so far. Fits compares a size with the one
// held or stores it, and DeriveFirst fills in part 1's when the others suffice. With a first body
// of 100 and middle ones of 80, OffsetOf puts part 4 at 100 + 80 * 2 = 260.
bool BodyLayout::Fits(std::uint32_t number, std::uint64_t bytes, std::optional<std::uint64_t> text_size) {
  if (!usable_ || number < 1 || number > total_) return false;
  if (number == 1) {
    if (first_) return *first_ == bytes;
    first_ = bytes;
    return true;
  }
  if (number < total_) {
    if (middle_) return *middle_ == bytes;
    middle_ = bytes;
  } else {
    last_ = bytes;
    text_size_ = text_size;
  }
  DeriveFirst();
  return true;
}

// Before part 1: its body is what the other bodies leave of NAME.VEK.
void BodyLayout::DeriveFirst() {
  if (first_ || !last_ || !text_size_ || (total_ > 2 && !middle_)) return;
  const std::uint64_t others = *last_ + (total_ > 2 ? *middle_ * (total_ - 2) : 0);
  // Sizes that leave nothing for part 1 derive nothing, which also keeps the subtraction from
  // wrapping.
  if (*text_size_ <= others) return;
  first_ = *text_size_ - others;
}

std::optional<std::uint64_t> BodyLayout::OffsetOf(std::uint32_t number) const {
  if (!usable_ || number < 1 || number > total_) return std::nullopt;
  if (number == 1) return 0;
  if (!first_) return std::nullopt;
  if (number == 2) return *first_;
  if (!middle_) return std::nullopt;
  return *first_ + *middle_ * (number - 2);
}

}  // namespace dovetrax
