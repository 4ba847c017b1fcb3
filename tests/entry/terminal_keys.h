// Keys scripted as a terminal sends them: the bytes go through the key
// decoder as if they all arrived at once (their end is the silence that
// ends a sequence), and every key it gives is queued on the headless
// backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/headless_backend.h"
#include "platform/key_decoder.h"

namespace dovetrax {

class BurstOfBytes : public ByteSource {
 public:
  explicit BurstOfBytes(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::uint8_t> Next(int) override {
    if (position_ == bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[position_++]);
  }
  void PutBack(std::uint8_t) override { --position_; }
  bool done() const { return position_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

inline void TypeTerminalBytes(HeadlessBackend& backend, std::string_view bytes) {
  constexpr int kWaitMs = 25;
  BurstOfBytes source(bytes);
  while (!source.done()) {
    const KeyPress key = ReadTerminalKey(source, *source.Next(kWaitMs), kWaitMs);
    if (key.extended()) {
      backend.PressExtended(key.scan);
    } else {
      backend.Press(key.code);
    }
  }
}

}  // namespace dovetrax
