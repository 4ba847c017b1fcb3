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

// More lanes than groups made would leave some without work. When a thread cannot be started,
// those already running carry on: if the fourth fails, three lanes stay. With none, AddBody does
// the work itself.
BodyRelay::BodyRelay(ParityEncoder& encoder, BodyReader read) : encoder_(encoder), read_(std::move(read)) {
  const unsigned lanes = std::min<std::uint32_t>(kMostLanes, GroupsMade(encoder));
  try {
    for (unsigned lane = 0; lane < lanes; ++lane) lanes_.push_back(std::make_unique<Lane>());
    threads_.reserve(lanes);
    for (unsigned lane = 0; lane < lanes; ++lane) {
      Lane& own = *lanes_[lane];
      threads_.emplace_back([this, &own] { Run(own); });
    }
  } catch (const std::system_error&) {
    // As many lanes as threads could be had.
  } catch (const std::bad_alloc&) {
  }
  // The lanes past the threads were never seen by any thread.
  lanes_.resize(threads_.size());
}

BodyRelay::~BodyRelay() { Finish(); }

// Lets the threads work off what is queued, then joins them. With `threads_` cleared, a second
// call, such as the destructor's, joins nothing. No AddBody may follow, since a queued body would
// find no thread.
bool BodyRelay::Finish() {
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    std::lock_guard<std::mutex> lock(lane->mutex);
    lane->ended = true;
    lane->came.notify_one();
  }
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  return !failed_.load(std::memory_order_relaxed);
}

bool BodyRelay::Takes(std::uint32_t data_part) const {
  const ParityLayout& layout = encoder_.layout();
  return data_part >= 1 && data_part <= layout.data_parts && encoder_.Makes(GroupOf(layout, data_part));
}

// A group stays with one lane, so two threads never add to the same group: with 3 lanes, groups 1,
// 4 and 7 go to lane 0. There must be a lane, or this divides by zero.
unsigned BodyRelay::LaneOf(std::uint32_t data_part) const {
  return static_cast<unsigned>((GroupOf(encoder_.layout(), data_part) - 1) % lanes_.size());
}

void BodyRelay::AddBody(std::uint32_t data_part) {
  if (!Takes(data_part)) return;
  if (lanes_.empty()) {
    // Callers take turns here because they share `buffer_`.
    std::lock_guard<std::mutex> lock(alone_);
    if (!Give(data_part, buffer_)) failed_.store(true, std::memory_order_relaxed);
    return;
  }
  Lane& lane = *lanes_[LaneOf(data_part)];
  std::lock_guard<std::mutex> lock(lane.mutex);
  lane.bodies.push_back(data_part);
  // Fewer bodies than kWakeAt wait for more to come or for Finish.
  if (lane.bodies.size() >= kWakeAt) lane.came.notify_one();
}

// Running out of memory counts as a failed read; any other exception from `read_` ends the
// program.
bool BodyRelay::Give(std::uint32_t data_part, std::vector<std::uint8_t>& buffer) noexcept {
  try {
    if (!read_(data_part, buffer)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  encoder_.AddBody(data_part, buffer.data(), buffer.size());
  return true;
}

void BodyRelay::Run(Lane& lane) {
  std::vector<std::uint32_t> taken;
  for (bool ended = false; !ended;) {
    taken.clear();
    {
      std::unique_lock<std::mutex> lock(lane.mutex);
      lane.came.wait(lock, [&lane] { return lane.bodies.size() >= kWakeAt || lane.ended; });
      // The batch is taken under the lock and worked on outside it, so AddBody need not wait for
      // the reads. `ended` is read under the same lock, so the last batch is complete.
      taken.swap(lane.bodies);
      ended = lane.ended;
    }
    for (const std::uint32_t data_part : taken) {
      if (!Give(data_part, lane.buffer)) failed_.store(true, std::memory_order_relaxed);
    }
  }
}

}  // namespace dovetrax
