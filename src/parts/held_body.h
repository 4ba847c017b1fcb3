// The body lines of the part in hand, held until its trailer tells where
// they go: in memory, since a part's body is at most a few hundred
// kilobytes; a body longer than memory is given for goes on at the end of
// the scratch file, where it then lies whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/files/region_file.h"
#include "platform/files/text_file.h"

namespace dovetrax {

class HeldBody final : public LineSink {
 public:
  // The most bytes held in memory: four times the largest body the split
  // writes.
  static constexpr std::size_t kHeldInMemory = 1024 * 1024;

  // `overflow`: the scratch file, made when first needed.
  explicit HeldBody(RegionFile& overflow) : overflow_(overflow), memory_(new char[kHeldInMemory]) {}

  // Starts a new body; what was held goes (a spilled body is cut from the
  // scratch file's end).
  void Clear();
  // Forgets what is held, leaving a spilled body in the scratch file.
  void Release();

  // Takes `size` bytes of whole lines from `from` at `offset`; false when
  // they cannot be read or held.
  bool Take(RegionFile& from, std::uint64_t offset, std::uint64_t size);
  // Takes what `other` holds, which then holds nothing; false when it
  // cannot be read or held.
  bool TakeFrom(HeldBody& other);

  bool WriteLine(std::string_view line) override;
  std::size_t BlockRoom() const override;
  void AppendLineBytes(const char* bytes, std::size_t size) override;
  void AppendLine(const char* bytes, std::size_t size) override;
  bool failed() const override { return failed_; }

  std::uint64_t size() const { return spilled_ + used_; }
  // In the scratch file from spill_offset() on, or else in memory.
  bool spilled() const { return spilling_; }
  std::uint64_t spill_offset() const { return spill_offset_; }
  // The bytes, when not spilled; after Finish() for a spilled body, none.
  std::string_view bytes() const { return std::string_view(memory_.get(), used_); }
  // Writes what memory still holds of a spilled body to the scratch file;
  // false on an error.
  bool Finish();

 private:
  bool Spill();

  RegionFile& overflow_;
  std::unique_ptr<char[]> memory_;
  std::size_t used_ = 0;
  std::uint64_t spilled_ = 0;  // bytes of this body in the scratch file
  std::uint64_t spill_offset_ = 0;
  bool spilling_ = false;
  bool failed_ = false;
};

}  // namespace dovetrax
