// Helpers for the converter's tests: random data, VEK texts made and read
// in memory, and runs of the real vek program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "vek/block_stream.h"

namespace dovetrax::vek::test {

std::string RandomBytes(std::size_t size, std::uint32_t seed);

// A VEK text for `data`, recorded under `name`, made from the library's
// own pieces (header, body lines, end line) as the encoder writes them.
std::string MakeVekText(const std::string& data, const std::string& name);

// The lines of a text split at CR LF; `rest` gets what follows the last
// CR LF (empty for a well-formed text).
std::vector<std::string> SplitCrLf(const std::string& text, std::string* rest = nullptr);
std::string JoinCrLf(const std::vector<std::string>& lines);

// Hands out a text in blocks of a chosen size.
class MemorySource : public BlockSource {
 public:
  MemorySource(std::string text, std::size_t block_size)
      : text_(std::move(text)), block_size_(block_size) {}
  std::span<const std::uint8_t> Next() override;

 private:
  std::string text_;
  std::size_t block_size_;
  std::size_t position_ = 0;
};

// Collects what is written, in blocks of a chosen size.
class MemorySink : public BlockSink {
 public:
  explicit MemorySink(std::size_t block_size) : block_(block_size) {}
  std::span<std::uint8_t> Acquire() override { return block_; }
  void Submit(std::size_t used) override {
    bytes.append(block_.begin(), block_.begin() + static_cast<long>(used));
  }
  std::string bytes;

 private:
  std::vector<std::uint8_t> block_;
};

// Decodes a text in memory: the decoder's verdict and the bytes it wrote.
struct Decoded {
  std::string verdict;
  std::string bytes;
};
Decoded DecodeInMemory(const std::string& text, std::size_t block_size);

struct Run {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs the built vek (from DOVETRAX_BIN) in `directory` with the arguments.
Run RunVek(const std::filesystem::path& directory, const std::vector<std::string>& arguments);

}  // namespace dovetrax::vek::test
