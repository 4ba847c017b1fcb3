// The two ends that the converters work between: a source of input blocks
// and a sink for output blocks. Files stand behind them in the program
// (read_ahead.h, write_behind.h); memory stands behind them in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dovetrax::vek {

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // The next block, valid until the next call; empty at the end of the
  // input (or after a failure, which the source reports its own way).
  virtual std::span<const std::uint8_t> Next() = 0;
};

class BlockSink {
 public:
  virtual ~BlockSink() = default;
  // An empty block to fill; an empty span once the sink has failed.
  virtual std::span<std::uint8_t> Acquire() = 0;
  // Hands over the block acquired last, of which `used` bytes are filled.
  virtual void Submit(std::size_t used) = 0;
};

}  // namespace dovetrax::vek
