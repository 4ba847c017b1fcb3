// Fills the blocks of a sink: writers reserve room, write in place and
// commit what they wrote, so the hot loops never copy; a block goes to the
// sink when the next reservation does not fit in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vek/block_stream.h"

namespace dovetrax::vek {

class OutputBuffer {
 public:
  explicit OutputBuffer(BlockSink& sink) : sink_(sink) {}

  // Room for `size` bytes (at most a block). nullptr once the sink has
  // failed.
  std::uint8_t* Reserve(std::size_t size);
  // Room for at least `least` bytes, and as much more as the block has
  // left; `size` gets the whole room.
  std::uint8_t* ReserveSome(std::size_t least, std::size_t& size);
  void Commit(std::size_t size) { used_ += size; }
  // Copies `size` bytes (at most a block) in.
  bool Append(const void* data, std::size_t size);
  // Hands the block filled so far to the sink; false once the sink failed.
  bool Flush();
  bool failed() const { return failed_; }

 private:
  BlockSink& sink_;
  std::span<std::uint8_t> block_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace dovetrax::vek
