// A body sink that hands what it is given to another sink on a thread of
// its own, in order, through a few buffers: the parity's arithmetic then
// runs beside the cut that feeds it instead of after each of its writes.
// At most kPieces pieces wait at a time, so the memory it holds stays
// small whatever the size of the bodies. Where no thread can be had, it
// feeds the sink itself.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "parity/parity_bodies.h"

namespace dovetrax {

class BodyRelay : public BodySink {
 public:
  static constexpr std::size_t kPieces = 8;

  // `sink` must outlive the relay.
  explicit BodyRelay(BodySink& sink);
  BodyRelay(const BodyRelay&) = delete;
  BodyRelay& operator=(const BodyRelay&) = delete;
  // Waits for what is queued to reach the sink.
  ~BodyRelay() override;

  void BeginBody(std::uint32_t data_part) override;
  void AddBytes(const std::uint8_t* bytes, std::size_t size) override;
  void EndBody() override;
  // Waits until everything given is in the sink and ends the thread; the
  // sum of every byte given (modulo 2^64), as a checksum takes it.
  std::uint64_t Finish();

 private:
  struct Piece {
    enum class Kind : std::uint8_t { kBegin, kBytes, kEnd, kStop } kind = Kind::kBytes;
    std::uint32_t data_part = 0;
    std::vector<std::uint8_t> bytes;
  };

  void Put(Piece piece);
  void Run();

  BodySink& sink_;
  std::uint64_t sum_ = 0;  // of the thread, read once it is joined
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> pieces_;
  std::vector<std::vector<std::uint8_t>> spare_;  // buffers given back, for reuse
  // Started last and joined first: everything above outlives the thread.
  std::thread thread_;
};

}  // namespace dovetrax
