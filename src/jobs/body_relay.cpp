// The relay of bodies to the encoder's lanes; see body_relay.h.
#include "jobs/body_relay.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace dovetrax {

namespace {

std::uint32_t GroupsMade(const ParityEncoder& encoder) {
  std::uint32_t made = 0;
  for (std::uint32_t g = 1; g <= encoder.layout().groups; ++g) {
    if (encoder.Makes(g)) ++made;
  }
  return made;
}

}  // namespace

BodyRelay::BodyRelay(ParityEncoder& encoder, BodyReader read) : encoder_(encoder), read_(std::move(read)) {
  const unsigned lanes = std::min<std::uint32_t>(kMostLanes, GroupsMade(encoder));
  try {
    for (unsigned lane = 0; lane < lanes; ++lane) lanes_.push_back(std::make_unique<Lane>());
    threads_.reserve(lanes);
    for (unsigned lane = 0; lane < lanes; ++lane) threads_.emplace_back([this, lane] { Run(lane); });
  } catch (const std::system_error&) {
    // As many lanes as threads could be had.
  } catch (const std::bad_alloc&) {
  }
  // No thread reads a lane but its own, and the lanes past the threads are
  // never used.
  std::lock_guard<std::mutex> lock(mutex_);
  lanes_.resize(threads_.size());
}

BodyRelay::~BodyRelay() { Finish(); }

bool BodyRelay::Finish() {
  if (!threads_.empty()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const std::unique_ptr<Lane>& lane : lanes_) {
        lane->bodies.push_back(0);
        lane->came.notify_one();
      }
    }
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return !failed_;
}

bool BodyRelay::Takes(std::uint32_t data_part) const {
  const ParityLayout& layout = encoder_.layout();
  return data_part >= 1 && data_part <= layout.data_parts && encoder_.Makes(GroupOf(layout, data_part));
}

unsigned BodyRelay::LaneOf(std::uint32_t data_part) const {
  return static_cast<unsigned>((GroupOf(encoder_.layout(), data_part) - 1) % lanes_.size());
}

void BodyRelay::AddBody(std::uint32_t data_part) {
  if (!Takes(data_part)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (threads_.empty()) {
    if (!Give(data_part, buffer_)) failed_ = true;
    return;
  }
  Lane& lane = *lanes_[LaneOf(data_part)];
  lane.bodies.push_back(data_part);
  lane.came.notify_one();
}

bool BodyRelay::Give(std::uint32_t data_part, std::vector<std::uint8_t>& buffer) noexcept {
  try {
    if (!read_(data_part, buffer)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  encoder_.AddBody(data_part, buffer.data(), buffer.size());
  return true;
}

void BodyRelay::Run(unsigned lane) {
  Lane* own_lane = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    own_lane = lanes_[lane].get();
  }
  Lane& own = *own_lane;
  for (;;) {
    std::uint32_t data_part = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      own.came.wait(lock, [&own] { return !own.bodies.empty(); });
      data_part = own.bodies.front();
      own.bodies.pop_front();
    }
    if (data_part == 0) return;
    if (!Give(data_part, own.buffer)) {
      std::lock_guard<std::mutex> lock(mutex_);
      failed_ = true;
    }
  }
}

}  // namespace dovetrax
