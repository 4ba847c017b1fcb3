// A file read ahead in blocks on a thread of its own, so that the reading
// of the next blocks overlaps the work on the block in hand. A few blocks
// go round a ring: the reading thread fills the free ones in file order, the
// caller takes them in the same order and hands each back by taking the
// next, so memory stays fixed however large the file is. Only the reading
// thread calls the reader while blocks are read; everything else (the
// console above all) stays with the caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files/text_file.h"

namespace dovetrax {

class ReadAheadBlocks {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  static constexpr std::size_t kBlocks = 4;

  struct Block {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::size_t slot = 0;  // which of the kBlocks places of the ring it fills
  };
  // Work done on the reading thread on each block as soon as it is read,
  // while its bytes are still in that processor's cache; what it leaves in
  // memory of its own for the block's slot is seen by the caller once the
  // block is taken. It must not touch the console.
  using OnRead = std::function<void(const Block&)>;

  // Starts reading `reader` (open) from where it stands. The reader must
  // outlive this object and is not touched by the caller until it is gone.
  explicit ReadAheadBlocks(RawReader& reader, OnRead on_read = {});
  // Stops the reading thread at its next block and waits for it.
  ~ReadAheadBlocks();
  ReadAheadBlocks(const ReadAheadBlocks&) = delete;
  ReadAheadBlocks& operator=(const ReadAheadBlocks&) = delete;

  // The next block of the file, never empty; the one taken before is handed
  // back. False after the last block, at the end of the file or at a read
  // that failed (failed() tells which).
  bool Next(Block& block);
  bool failed() const;

 private:
  struct Release {
    void operator()(unsigned char* memory) const;
  };
  void ReadAll();
  unsigned char* Slot(std::uint64_t index) const;
  // Waits until `ready` holds: a short spin first, since the other side
  // mostly hands on its block within microseconds, then asleep.
  template <typename Ready>
  void WaitFor(Ready ready);
  void Wake();

  RawReader& reader_;
  OnRead on_read_;
  std::unique_ptr<unsigned char[], Release> memory_;
  std::size_t sizes_[kBlocks] = {};  // written before filled_ passes the block
  std::atomic<std::uint64_t> filled_{0};    // blocks the thread has read
  std::atomic<std::uint64_t> returned_{0};  // blocks the caller has handed back
  std::atomic<bool> ended_{false};          // the thread reads no more
  std::atomic<bool> failed_{false};         // ... because a read failed
  std::atomic<bool> stopping_{false};       // the caller wants no more
  std::uint64_t taken_ = 0;                 // blocks the caller has taken
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;  // last: started once everything above is set
};

}  // namespace dovetrax
