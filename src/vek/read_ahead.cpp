// Reading ahead on a thread; see read_ahead.h.
#include "vek/read_ahead.h"

#include <utility>

#include "vek/file_io.h"

namespace dovetrax::vek {

namespace {
// A worker thread fills empty blocks from the descriptor and passes them through the ring to Next,
// which gives each one back on the following call.
constexpr std::size_t kBlocksInFlight = 4;
}

ReadAhead::ReadAhead(int fd, std::size_t block_size, Observer observer)
    : fd_(fd), observer_(std::move(observer)), ring_(kBlocksInFlight, block_size) {
  thread_ = std::thread([this] { Run(); });
}

ReadAhead::~ReadAhead() {
  ring_.Stop();
  Finish();
}

void ReadAhead::Finish() {
  if (thread_.joinable()) thread_.join();
}

void ReadAhead::Run() {
  for (;;) {
    std::optional<BlockRing::Block> block = ring_.TakeEmpty();
    if (!block) return;
    const long got = ReadFull(fd_, block->data, ring_.block_size(), error_);
    if (got <= 0) break;
    block->used = static_cast<std::size_t>(got);
    if (observer_) observer_(block->data, block->used);
    ring_.PutFull(*block);
    if (block->used < ring_.block_size()) break;
  }
  ring_.EndFull();
}

std::span<const std::uint8_t> ReadAhead::Next() {
  // The span from the previous call ends here, because its block may now be refilled.
  if (current_) ring_.PutEmpty(*current_);
  current_ = ring_.TakeFull();
  if (!current_) {
    // Joining first puts the worker's last write to error_ before the caller's read of it.
    Finish();
    return {};
  }
  return {current_->data, current_->used};
}

}  // namespace dovetrax::vek
