// Splits the blocks of a source into lines. A line ends at LF; a CR just
// before the LF belongs to the line end, and the last line may lack one. A
// line longer than any VEK line is delivered cut and marked too long, and
// memory stays fixed whatever the input: a line that runs over the end of a
// block is gathered in a small carry buffer, of which only the first bytes
// are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vek/block_stream.h"
#include "vek/vek_format.h"

namespace dovetrax::vek {

class LineReader {
 public:
  explicit LineReader(BlockSource& source) : source_(source) {}

  // The next line, valid until the next call; false at the end.
  bool Next(std::string_view& line, bool& too_long);

  // The fast lane for the bulk of a text: how many of the next lines, at
  // most `limit`, lie in the current block in the shape of a full body line
  // (62 characters, CR, LF), with `start` at the first. Only the line ends
  // are looked at: the caller confirms the characters (a LF among them
  // makes the line fail as a body line) and takes the lines it accepts with
  // Skip; the rest come through Next as usual.
  std::size_t PeekFullLines(const char*& start, std::size_t limit) const;
  void Skip(std::size_t lines);

  static constexpr std::size_t kFullLineBytes = kBodyLineChars + 2;

 private:
  // Room for the longest sound line, its CR, and one byte more to tell a
  // line that is too long.
  static constexpr std::size_t kKept = kMaxLineChars + 2;

  void Carry(const char* data, std::size_t size);
  bool DeliverCarry(std::string_view& line, bool& too_long);

  BlockSource& source_;
  std::span<const std::uint8_t> block_;
  std::size_t position_ = 0;
  char carry_[kKept] = {};
  std::size_t carry_kept_ = 0;
  std::size_t carry_length_ = 0;  // the whole length, beyond what is kept
  char carry_last_ = 0;
  bool carry_delivered_ = false;
};

}  // namespace dovetrax::vek
