// The ring of read-ahead blocks; see read_ahead_blocks.h.
#include "jobs/read_ahead_blocks.h"

#include <new>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace dovetrax {

namespace {
// Blocks start on page boundaries: the kernel copies into memory that is
// not 64-byte aligned several times more slowly.
constexpr std::align_val_t kPage{4096};
// About a hundred microseconds of spinning: longer than the read of one
// block from the page cache, far shorter than a read from the disk.
constexpr int kSpinRounds = 1 << 12;

void PauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}
}  // namespace

void ReadAheadBlocks::Release::operator()(unsigned char* memory) const {
  ::operator delete[](memory, kPage);
}

ReadAheadBlocks::ReadAheadBlocks(RawReader& reader, OnRead on_read)
    : reader_(reader),
      on_read_(std::move(on_read)),
      memory_(static_cast<unsigned char*>(::operator new[](kBlocks * kBlockSize, kPage))),
      thread_([this] { ReadAll(); }) {}

ReadAheadBlocks::~ReadAheadBlocks() {
  stopping_.store(true);
  Wake();
  thread_.join();
}

unsigned char* ReadAheadBlocks::Slot(std::uint64_t index) const {
  return memory_.get() + (index % kBlocks) * kBlockSize;
}

template <typename Ready>
void ReadAheadBlocks::WaitFor(Ready ready) {
  for (int round = 0; round < kSpinRounds; ++round) {
    if (ready()) return;
    PauseBriefly();
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, ready);
}

// A side that sleeps does so under the lock after a last look at the
// counts; taking the lock here before the notice means it cannot miss it.
void ReadAheadBlocks::Wake() {
  { const std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

// The reading thread: fills each free block in turn until the end, an
// error or the caller's stop. The block being filled belongs to this
// thread alone until filled_ passes it.
void ReadAheadBlocks::ReadAll() {
  for (std::uint64_t next = 0;; ++next) {
    WaitFor([&] { return stopping_.load() || next - returned_.load() < kBlocks; });
    if (stopping_.load()) return;
    const long got = reader_.Read(reinterpret_cast<char*>(Slot(next)), kBlockSize);
    if (got > 0) {
      sizes_[next % kBlocks] = static_cast<std::size_t>(got);
      if (on_read_) on_read_(Block{Slot(next), static_cast<std::size_t>(got), next % kBlocks});
      filled_.store(next + 1);
    } else {
      failed_.store(got < 0);
      ended_.store(true);
    }
    Wake();
    if (got <= 0) return;
  }
}

bool ReadAheadBlocks::Next(Block& block) {
  if (returned_.load() < taken_) {
    returned_.store(taken_);
    Wake();
  }
  WaitFor([this] { return taken_ < filled_.load() || ended_.load(); });
  if (taken_ == filled_.load()) return false;
  block.bytes = Slot(taken_);
  block.size = sizes_[taken_ % kBlocks];
  block.slot = taken_ % kBlocks;
  ++taken_;
  return true;
}

bool ReadAheadBlocks::failed() const { return failed_.load(); }

}  // namespace dovetrax
