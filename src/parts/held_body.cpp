// HeldBody: see held_body.h.
#include "parts/held_body.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dovetrax {

// Holds one body in a memory buffer and moves it to the end of the scratch file whenever the
// buffer is full. Take, TakeFrom and WriteLine fill the same buffer and make room through Spill. A
// spilled body is what the file holds from spill_offset_ on plus what is still in memory, so
// Finish must run before it is read there. An error stays in failed_ even after Clear.
void HeldBody::Clear() {
  if (spilling_ && !overflow_.Truncate(spill_offset_)) failed_ = true;
  Release();
}

void HeldBody::Release() {
  used_ = 0;
  spilled_ = 0;
  spilling_ = false;
}

// Memory is full: what it holds goes to the end of the scratch file, and
// the body goes on from there.
bool HeldBody::Spill() {
  if (!overflow_.is_open() && !overflow_.CreateScratch()) failed_ = true;
  std::uint64_t at = 0;
  if (!failed_ && !overflow_.Append(bytes(), at)) failed_ = true;
  if (failed_) return false;
  // Only the first spill sets the start. Later ones must land right behind it, so nothing else may
  // append to the scratch file while a body is spilling.
  if (!spilling_) spill_offset_ = at;
  spilling_ = true;
  spilled_ += used_;
  used_ = 0;
  return true;
}

bool HeldBody::Take(RegionFile& from, std::uint64_t offset, std::uint64_t size) {
  while (size > 0 && !failed_) {
    if (used_ == kHeldInMemory && !Spill()) return false;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeldInMemory - used_));
    if (!from.ReadAt(offset, memory_.get() + used_, piece)) return false;
    used_ += piece;
    offset += piece;
    size -= piece;
  }
  return !failed_;
}

// Into an empty body, what memory holds changes hands without a copy.
bool HeldBody::TakeFrom(HeldBody& other) {
  if (other.spilling_) {
    // Finish comes first so that the file holds the other body whole before it is read back.
    const bool taken = other.Finish() && Take(other.overflow_, other.spill_offset_, other.size());
    other.Clear();
    return taken;
  }
  if (!spilling_ && used_ == 0) {
    std::swap(memory_, other.memory_);
    std::swap(used_, other.used_);
    return !failed_;
  }
  for (std::string_view rest = other.bytes(); !rest.empty() && !failed_;) {
    if (used_ == kHeldInMemory && !Spill()) break;
    const std::size_t piece = std::min(rest.size(), kHeldInMemory - used_);
    std::memcpy(memory_.get() + used_, rest.data(), piece);
    used_ += piece;
    rest.remove_prefix(piece);
  }
  other.Clear();
  return !failed_;
}

bool HeldBody::Finish() { return !spilling_ || used_ == 0 || Spill(); }

bool HeldBody::WriteLine(std::string_view line) {
  if (failed_) return false;
  const std::size_t length = line.size() + 2;
  if (used_ + length > kHeldInMemory && !Spill()) return false;
  std::memcpy(memory_.get() + used_, line.data(), line.size());
  memory_[used_ + line.size()] = '\r';
  memory_[used_ + line.size() + 1] = '\n';
  used_ += length;
  return true;
}

// The two append calls below copy without a check, so the caller must stay within this room,
// counting 2 bytes for each CR LF. When too little is left, WriteLine spills and makes room.
std::size_t HeldBody::BlockRoom() const {
  if (failed_) return 0;
  return kHeldInMemory - used_;
}

void HeldBody::AppendLine(const char* bytes, std::size_t size) {
  char* const at = memory_.get() + used_;
  std::memcpy(at, bytes, size);
  at[size] = '\r';
  at[size + 1] = '\n';
  used_ += size + 2;
}

void HeldBody::AppendLineBytes(const char* bytes, std::size_t size) {
  std::memcpy(memory_.get() + used_, bytes, size);
  used_ += size;
}

}  // namespace dovetrax
