// Writing behind on a thread; see write_behind.h.
#include "vek/write_behind.h"

#include <cerrno>
#include <utility>

#include "platform/files/descriptor_io.h"
#include "vek/file_io.h"

namespace dovetrax::vek {

namespace {
// Acquire lends an empty block, Submit queues it, and a worker thread shows it to the observer,
// writes it and returns it to the ring.
constexpr std::size_t kBlocksInFlight = 4;
}

WriteBehind::WriteBehind(int fd, std::size_t block_size, Observer observer)
    : fd_(fd), observer_(std::move(observer)), ring_(kBlocksInFlight, block_size) {
  thread_ = std::thread([this] { Run(); });
}

WriteBehind::~WriteBehind() {
  ring_.Stop();
  if (thread_.joinable()) thread_.join();
}

void WriteBehind::Run() {
  while (std::optional<BlockRing::Block> block = ring_.TakeFull()) {
    if (observer_) observer_(block->data, block->used);
    if (!WriteAll(fd_, block->data, block->used)) {
      error_ = errno;
      failed_ = true;
      // This is how the caller learns of the failure: Acquire gets no block and returns an empty
      // span.
      ring_.Stop();
      return;
    }
    ring_.PutEmpty(*block);
  }
}

std::span<std::uint8_t> WriteBehind::Acquire() {
  current_ = ring_.TakeEmpty();
  if (!current_) return {};
  return {current_->data, ring_.block_size()};
}

void WriteBehind::Submit(std::size_t used) {
  if (!current_) return;
  current_->used = used;
  // An unused block goes straight back, so the ring does not lose it.
  if (used > 0) {
    ring_.PutFull(*current_);
  } else {
    ring_.PutEmpty(*current_);
  }
  current_.reset();
}

bool WriteBehind::Finish() {
  ring_.EndFull();
  // The join puts the worker's writes to failed_ and error_ before the caller's reads.
  if (thread_.joinable()) thread_.join();
  return !failed_;
}

}  // namespace dovetrax::vek
