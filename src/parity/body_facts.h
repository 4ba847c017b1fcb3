// What a data part's body says of itself, by the line checks of the VEK 2.0
// text it carries (vek/line_check.h): a body is sound when every one of its
// lines checks at the line number its part puts it on, the part has its
// full number of lines, and the last part ends with the text's end line.
// Only a body that is not sound, or not there, is ever rebuilt: the parity
// never overrules a body that checks.
//
// The line numbers are known only once the set's lines per part are, so a
// body is measured first: the line number, modulo the check's prime, at
// which its first line checks, and whether every later line checks one line
// further on. A check is linear in the line number, so that number follows
// from the line alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovetrax {

struct BodyFacts {
  std::uint32_t length = 0;      // bytes, line ends included
  std::uint32_t crc = 0;         // CRC-32 of the bytes
  std::uint32_t lines = 0;
  // Every line carries a check, each at the number after the last; false
  // for a body without lines.
  bool in_step = false;
  std::uint32_t first_line = 0;  // where the first line checks, modulo the prime
  std::string last_line;         // the last line, for the end line of the text
};

// Measures a body line by line.
class BodyFactsMeter {
 public:
  void Begin();
  // One line, without its line end.
  void Line(std::string_view line);
  // The facts, given the body's bytes counted by the caller.
  BodyFacts Finish(std::uint32_t length, std::uint32_t crc);

 private:
  BodyFacts facts_;
  bool broken_ = false;
};

// The facts of a body held whole (lines with CR LF).
BodyFacts MeasureBody(std::string_view body);

// The set's lines per part, as the bodies that came tell it: each part but
// the last by its number of lines, each part after the first by where its
// first line checks. The value most of them give; nothing without any.
// `facts[i - 1]` is data part i's, or nothing when it did not come.
std::optional<std::uint32_t> LinesPerPart(const std::vector<const BodyFacts*>& facts);

// True when data part `part` of `total` is sound with `lines_per_part`.
bool BodySound(const BodyFacts& facts, std::uint32_t part, std::uint32_t total, std::uint32_t lines_per_part);

}  // namespace dovetrax
