// Where each part's body lies in NAME.VEK for a set the split wrote: part
// 1's body (which holds the text's first line, as long as the name makes
// it), then every body but the last of one size, the lines of a part times
// 64 bytes. So the place of every part is known once part 1's body and one
// middle body have come; or, before part 1, from the last part's body and
// the size of NAME.VEK that every part's header gives.
//
// A part that does not fit (a middle body of another size, a part 1 unlike
// what the last part and the header said) ends the layout: the assembly
// then goes the way that needs no layout.
#pragma once

#include <cstdint>
#include <optional>

namespace dovetrax {

class BodyLayout {
 public:
  // A set of `total` parts; with 0 (a total not known) there is no layout.
  explicit BodyLayout(std::uint32_t total) : total_(total), usable_(total > 0) {}

  bool usable() const { return usable_; }
  void Abandon() { usable_ = false; }

  // Whether the body of `bytes` of part `number` (its first copy) agrees
  // with the layout, which then holds it; `text_size`: the size of NAME.VEK
  // the part's header gives, if it gives one. False once the layout is
  // abandoned.
  bool Fits(std::uint32_t number, std::uint64_t bytes, std::optional<std::uint64_t> text_size);
  // Where the body of part `number` starts, once that is known.
  std::optional<std::uint64_t> OffsetOf(std::uint32_t number) const;
  // How much of the layout is known; it grows as parts come.
  int known() const { return (first_ ? 1 : 0) + (middle_ ? 2 : 0); }

 private:
  void DeriveFirst();

  std::uint32_t total_;
  bool usable_;
  std::optional<std::uint64_t> first_;   // part 1's body, its own or derived
  std::optional<std::uint64_t> middle_;  // every body from 2 to total - 1
  std::optional<std::uint64_t> last_;
  std::optional<std::uint64_t> text_size_;  // as the last part's header gives it
};

}  // namespace dovetrax
