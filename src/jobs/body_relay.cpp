// The relay of bodies to a sink on its own thread; see body_relay.h.
#include "jobs/body_relay.h"

#include <system_error>
#include <utility>

namespace dovetrax {

BodyRelay::BodyRelay(BodySink& sink) : sink_(sink) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread: the bodies go to the sink as they come.
  }
}

BodyRelay::~BodyRelay() { Finish(); }

void BodyRelay::Finish() {
  if (thread_.joinable()) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return bodies_.size() < kBodies; });
      bodies_.push_back(Body{});
      changed_.notify_all();
    }
    thread_.join();
  }
}

void BodyRelay::AddBody(std::uint32_t data_part, std::vector<std::uint8_t> bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_.joinable()) {
    Give(Body{data_part, std::move(bytes)});
    return;
  }
  changed_.wait(lock, [this] { return bodies_.size() < kBodies; });
  bodies_.push_back(Body{data_part, std::move(bytes)});
  changed_.notify_all();
}

std::vector<std::uint8_t> BodyRelay::Buffer() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(spare_.back());
  spare_.pop_back();
  buffer.clear();
  return buffer;
}

void BodyRelay::Give(const Body& body) {
  sink_.BeginBody(body.data_part);
  sink_.AddBytes(body.bytes.data(), body.bytes.size());
  sink_.EndBody();
}

void BodyRelay::Run() {
  for (;;) {
    Body body;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !bodies_.empty(); });
      body = std::move(bodies_.front());
      bodies_.pop_front();
      changed_.notify_all();
    }
    if (body.data_part == 0) return;
    Give(body);
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.size() < kBodies) spare_.push_back(std::move(body.bytes));
  }
}

}  // namespace dovetrax
