// The relay of bodies to a sink on its own thread; see body_relay.h.
#include "jobs/body_relay.h"

#include "vek/text_totals.h"

#include <string_view>
#include <system_error>
#include <utility>

namespace dovetrax {

BodyRelay::BodyRelay(BodySink& sink) : sink_(sink) {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread: the pieces go to the sink as they come.
  }
}

BodyRelay::~BodyRelay() { Finish(); }

std::uint64_t BodyRelay::Finish() {
  if (thread_.joinable()) {
    Put(Piece{Piece::Kind::kStop, 0, {}});
    thread_.join();
  }
  return sum_;
}

void BodyRelay::BeginBody(std::uint32_t data_part) {
  if (!thread_.joinable()) return sink_.BeginBody(data_part);
  Put(Piece{Piece::Kind::kBegin, data_part, {}});
}

void BodyRelay::AddBytes(const std::uint8_t* bytes, std::size_t size) {
  if (!thread_.joinable()) {
    sum_ += vek::ByteSum(std::string_view(reinterpret_cast<const char*>(bytes), size));
    return sink_.AddBytes(bytes, size);
  }
  std::vector<std::uint8_t> buffer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.empty()) {
      buffer = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  buffer.assign(bytes, bytes + size);
  Put(Piece{Piece::Kind::kBytes, 0, std::move(buffer)});
}

void BodyRelay::EndBody() {
  if (!thread_.joinable()) return sink_.EndBody();
  Put(Piece{Piece::Kind::kEnd, 0, {}});
}

void BodyRelay::Put(Piece piece) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return pieces_.size() < kPieces; });
  pieces_.push_back(std::move(piece));
  changed_.notify_all();
}

void BodyRelay::Run() {
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !pieces_.empty(); });
      piece = std::move(pieces_.front());
      pieces_.pop_front();
      changed_.notify_all();
    }
    switch (piece.kind) {
      case Piece::Kind::kBegin:
        sink_.BeginBody(piece.data_part);
        break;
      case Piece::Kind::kBytes:
        sum_ += vek::ByteSum(std::string_view(reinterpret_cast<const char*>(piece.bytes.data()), piece.bytes.size()));
        sink_.AddBytes(piece.bytes.data(), piece.bytes.size());
        break;
      case Piece::Kind::kEnd:
        sink_.EndBody();
        break;
      case Piece::Kind::kStop:
        break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (piece.kind == Piece::Kind::kBytes && spare_.size() < kPieces) spare_.push_back(std::move(piece.bytes));
    changed_.notify_all();
    if (piece.kind == Piece::Kind::kStop) return;
  }
}

}  // namespace dovetrax
