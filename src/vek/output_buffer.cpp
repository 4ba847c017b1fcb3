// Filling sink blocks; see output_buffer.h.
#include "vek/output_buffer.h"

#include <cstring>

namespace dovetrax::vek {

std::uint8_t* OutputBuffer::Reserve(std::size_t size) {
  if (failed_) return nullptr;
  if (block_.size() - used_ < size) {
    // The filled part must be handed over before Acquire replaces block_. An empty block_ means
    // none is held, as after Flush.
    if (!block_.empty()) sink_.Submit(used_);
    used_ = 0;
    block_ = sink_.Acquire();
    if (block_.size() < size) {
      // The failure is lasting: every later Reserve, Append and Flush fails at once, without
      // touching the sink.
      failed_ = true;
      block_ = {};
      return nullptr;
    }
  }
  return block_.data() + used_;
}

std::uint8_t* OutputBuffer::ReserveSome(std::size_t least, std::size_t& size) {
  std::uint8_t* room = Reserve(least);
  size = room == nullptr ? 0 : block_.size() - used_;
  return room;
}

bool OutputBuffer::Append(const void* data, std::size_t size) {
  std::uint8_t* room = Reserve(size);
  if (room == nullptr) return false;
  std::memcpy(room, data, size);
  Commit(size);
  return true;
}

bool OutputBuffer::Flush() {
  if (failed_) return false;
  if (!block_.empty()) sink_.Submit(used_);
  // Dropping the block makes the next Reserve of one byte or more acquire a new one.
  block_ = {};
  used_ = 0;
  return true;
}

}  // namespace dovetrax::vek
