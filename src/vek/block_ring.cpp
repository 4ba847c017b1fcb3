// Hand-over of blocks between two threads; see block_ring.h.
#include "vek/block_ring.h"

#include <new>

namespace dovetrax::vek {

namespace {
constexpr std::align_val_t kPage{4096};
constexpr std::size_t kPageSize = 4096;
}  // namespace

// Memory from an aligned new[] must be released with the same alignment, which a plain delete[]
// would not pass on.
void BlockRing::Release::operator()(std::uint8_t* memory) const {
  ::operator delete[](memory, kPage);
}

BlockRing::BlockRing(std::size_t blocks, std::size_t block_size) : block_size_(block_size) {
  // Every block starts on a page of its own.
  const std::size_t stride = (block_size + kPageSize - 1) / kPageSize * kPageSize;
  // One allocation holds all blocks; a block_size of 5000 gives a stride of 8192. The ring keeps
  // ownership, so a Block is a bare pointer that must not outlive it.
  memory_.reset(static_cast<std::uint8_t*>(::operator new[](blocks* stride, kPage)));
  for (std::size_t i = 0; i < blocks; ++i) empty_.push_back(Block{memory_.get() + i * stride, 0});
}

std::optional<BlockRing::Block> BlockRing::TakeEmpty() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || !empty_.empty(); });
  if (stopped_) return std::nullopt;
  const Block block = empty_.front();
  empty_.pop_front();
  return block;
}

void BlockRing::PutFull(Block block) {
  {
    const std::lock_guard lock(mutex_);
    full_.push_back(block);
  }
  // Both sides wait on this one condition variable, so all are woken; each rechecks its own
  // condition.
  changed_.notify_all();
}

void BlockRing::EndFull() {
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

std::optional<BlockRing::Block> BlockRing::TakeFull() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || ended_ || !full_.empty(); });
  // After EndFull, blocks still queued are handed out first, and only an empty queue ends the
  // stream. Stop is stronger: it abandons whatever is queued.
  if (stopped_ || full_.empty()) return std::nullopt;
  const Block block = full_.front();
  full_.pop_front();
  return block;
}

void BlockRing::PutEmpty(Block block) {
  {
    const std::lock_guard lock(mutex_);
    block.used = 0;
    empty_.push_back(block);
  }
  changed_.notify_all();
}

void BlockRing::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

}  // namespace dovetrax::vek
