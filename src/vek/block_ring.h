// A fixed set of equal memory blocks passed between two threads: one side
// fills empty blocks and hands them on full, the other empties them and
// hands them back. Each side waits only when no block is ready for it, so
// reading, converting and writing overlap in a fixed amount of memory.
// Blocks start on page boundaries: the kernel copies file data into and out
// of aligned memory several times faster.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace dovetrax::vek {

class BlockRing {
 public:
  struct Block {
    std::uint8_t* data = nullptr;
    std::size_t used = 0;  // bytes filled, for a full block
  };

  BlockRing(std::size_t blocks, std::size_t block_size);
  BlockRing(const BlockRing&) = delete;
  BlockRing& operator=(const BlockRing&) = delete;

  std::size_t block_size() const { return block_size_; }

  // The filling side. TakeEmpty waits; nullopt once the ring is stopped.
  std::optional<Block> TakeEmpty();
  void PutFull(Block block);
  // No more full blocks will come.
  void EndFull();

  // The emptying side. TakeFull waits; nullopt after the last full block
  // has been taken following EndFull, or once the ring is stopped.
  std::optional<Block> TakeFull();
  void PutEmpty(Block block);

  // Wakes both sides for good: every Take from now on gives nullopt.
  void Stop();

 private:
  struct Release {
    void operator()(std::uint8_t* memory) const;
  };
  std::size_t block_size_;
  std::unique_ptr<std::uint8_t[], Release> memory_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> empty_;
  std::deque<Block> full_;
  bool ended_ = false;
  bool stopped_ = false;
};

}  // namespace dovetrax::vek
