// Hands whole bodies to a body sink on a thread of its own, so that the
// parity's arithmetic runs beside the cut that feeds it. Bodies may come
// from several threads at once, each body in one piece; at most kBodies
// wait at a time, so the memory it holds stays small whatever the size of
// the set. Where no thread can be had, it feeds the sink itself, under its
// lock.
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

class BodyRelay {
 public:
  static constexpr std::size_t kBodies = 16;

  // `sink` must outlive the relay.
  explicit BodyRelay(BodySink& sink);
  BodyRelay(const BodyRelay&) = delete;
  BodyRelay& operator=(const BodyRelay&) = delete;
  ~BodyRelay();

  void AddBody(std::uint32_t data_part, std::vector<std::uint8_t> bytes);
  // A buffer for the next body, one given back when there is one.
  std::vector<std::uint8_t> Buffer();
  // Waits until every body given is in the sink and ends the thread.
  void Finish();

 private:
  struct Body {
    std::uint32_t data_part = 0;  // 0: the end
    std::vector<std::uint8_t> bytes;
  };

  void Give(const Body& body);
  void Run();

  BodySink& sink_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Body> bodies_;
  std::vector<std::vector<std::uint8_t>> spare_;  // buffers given back
  // Started last and joined first: everything above outlives the thread.
  std::thread thread_;
};

}  // namespace dovetrax
