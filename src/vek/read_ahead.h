// Reads a file block by block on a thread of its own, a few blocks ahead of
// the caller. An observer, when given, sees every block on that thread, in
// order, before the caller does (the encoder takes its CRC-32 there).
#pragma once

#include <functional>
#include <thread>

#include "vek/block_ring.h"
#include "vek/block_stream.h"

namespace dovetrax::vek {

class ReadAhead : public BlockSource {
 public:
  using Observer = std::function<void(const std::uint8_t* data, std::size_t size)>;

  // Every block but the last holds exactly `block_size` bytes.
  ReadAhead(int fd, std::size_t block_size, Observer observer = {});
  ~ReadAhead() override;

  std::span<const std::uint8_t> Next() override;
  // Once Next has come back empty: the errno of a failed read, or 0. The
  // observer has then seen its last block.
  int error() const { return error_; }

 private:
  void Run();
  void Finish();

  int fd_;
  Observer observer_;
  BlockRing ring_;
  std::optional<BlockRing::Block> current_;
  int error_ = 0;
  std::thread thread_;
};

}  // namespace dovetrax::vek
