// Hands bodies to a parity encoder on threads of their own, so that the
// parity's arithmetic runs beside the cut that feeds it. The cut tells the
// relay which body is there to be read; a thread of the relay reads it and
// adds it. Each thread (a lane) owns the groups whose number, less one,
// leaves its lane's number modulo the lanes: it alone adds their bodies, so
// the encoder's groups are never shared (parity_encoder.h), and each lane
// reads into a buffer of its own. A lane is woken once a few bodies wait
// for it, and takes them all at once, so that the cut seldom stops to wake
// it. Bodies may be told from several threads at once; bodies of groups
// the encoder does not make are not taken. Where no thread can be had, the
// relay reads and adds the bodies itself, under a lock of its own.
//
// Each lane's lock guards its queue and its end; the encoder and the
// buffers are touched by the lanes alone (or under the relay's own lock
// where there is none); a failure is a flag of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "parity/parity_encoder.h"

namespace dovetrax {

class BodyRelay {
 public:
  static constexpr unsigned kMostLanes = 4;
  // Bodies that wait for a lane before it is woken.
  static constexpr std::size_t kWakeAt = 8;
  // Reads the body of data part `data_part` into `body`; false when it
  // cannot be read. Called from the lanes, several at once.
  using BodyReader = std::function<bool(std::uint32_t data_part, std::vector<std::uint8_t>& body)>;

  // `encoder` must outlive the relay.
  BodyRelay(ParityEncoder& encoder, BodyReader read);
  BodyRelay(const BodyRelay&) = delete;
  BodyRelay& operator=(const BodyRelay&) = delete;
  ~BodyRelay();

  // True when the encoder needs the body of data part `data_part`.
  bool Takes(std::uint32_t data_part) const;
  // The body of data part `data_part` is there to be read.
  void AddBody(std::uint32_t data_part);
  // Waits until every body told is in the encoder and ends the threads;
  // false when one could not be read or held.
  bool Finish();

 private:
  struct Lane {
    std::mutex mutex;
    std::condition_variable came;         // kWakeAt bodies, or the end, came
    std::vector<std::uint32_t> bodies;    // told, not yet taken
    bool ended = false;
    std::vector<std::uint8_t> buffer;     // the lane's own
  };

  unsigned LaneOf(std::uint32_t data_part) const;
  // False when the body could not be read or held.
  bool Give(std::uint32_t data_part, std::vector<std::uint8_t>& buffer) noexcept;
  void Run(Lane& lane);

  ParityEncoder& encoder_;
  const BodyReader read_;
  // Fixed before the first body comes; a lane for each thread.
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::atomic<bool> failed_{false};
  std::mutex alone_;                  // where there is no lane
  std::vector<std::uint8_t> buffer_;  // where there is no lane
  // Started last and joined first: everything above outlives them.
  std::vector<std::thread> threads_;
};

}  // namespace dovetrax
