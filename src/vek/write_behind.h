// Writes blocks to a file on a thread of its own, behind the caller, which
// fills the next block meanwhile. An observer, when given, sees every block
// on that thread, in order, before it is written (the decoder takes its
// CRC-32 there). After a failed write nothing more is written and Acquire
// gives an empty span.
#pragma once

#include <functional>
#include <thread>

#include "vek/block_ring.h"
#include "vek/block_stream.h"

namespace dovetrax::vek {

class WriteBehind : public BlockSink {
 public:
  using Observer = std::function<void(const std::uint8_t* data, std::size_t size)>;

  WriteBehind(int fd, std::size_t block_size, Observer observer = {});
  // Stops without writing what is still pending; call Finish to keep it.
  ~WriteBehind() override;

  std::span<std::uint8_t> Acquire() override;
  void Submit(std::size_t used) override;

  // Waits until every submitted block is written; false when a write
  // failed (error() tells why). The observer has then seen its last block.
  bool Finish();
  int error() const { return error_; }

 private:
  void Run();

  int fd_;
  Observer observer_;
  BlockRing ring_;
  std::optional<BlockRing::Block> current_;
  int error_ = 0;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace dovetrax::vek
