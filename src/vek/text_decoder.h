// Decodes a VEK text handed over line by line and verifies it: every line's
// check, the number of body lines, the size and the CRC-32. The decoded
// bytes go to a block sink for as long as every line has been sound; after
// the first damaged line nothing more is written, but the lines are still
// checked so that every damaged one can be named. The CRC-32 of what was
// written is taken where it is written (write_behind.h) and handed back for
// the verdict.
//
// A line that fails its check at its place but would check a few lines
// further on or back is a line that stands in the wrong place (lines lost,
// doubled or swapped); the decoder takes up the count from there, so one
// lost line is reported once and not as damage to every line after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vek/damage_report.h"
#include "vek/line_reader.h"
#include "vek/output_buffer.h"
#include "vek/vek_format.h"

namespace dovetrax::vek {

class TextDecoder {
 public:
  // How far from its place a line is looked for.
  static constexpr std::uint64_t kSearchWindow = 16;

  // Decodes the text after `header` (its first line, see ParseHeaderLine).
  TextDecoder(const Header& header, BlockSink& sink);
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Every line after the header, in order, without its line end.
  void TakeLine(std::string_view line, bool too_long);

  // The fast lane, with the same outcome as TakeLine for each line: takes
  // up to `count` (at most FullLinesWanted()) lines of kBodyLineChars
  // characters laid out every `stride` bytes from `start`, for as long as
  // each is the sound full body line expected next and the output block
  // has room, and returns how many it took. Lines it does not take go
  // through TakeLine.
  std::size_t TakeFullLines(const char* start, std::size_t count, std::size_t stride);
  std::size_t FullLinesWanted() const;

  // After the last line: hands the rest of the output to the sink.
  void FlushOutput() { output_.Flush(); }

  // Then, given the CRC-32 of all the output: an empty text when the text
  // was complete and sound, or else what is wrong with it, in one line.
  std::string Verdict(std::uint32_t output_crc) const;
  const DamageReport& damage() const { return damage_; }

 private:
  void TakeBodyLine(std::string_view line, bool too_long);
  void TakeEndLine(std::string_view line);
  bool DecodeInPlace(std::string_view line);
  void FindPlace(std::string_view line);

  OutputBuffer output_;
  Header header_;
  std::uint64_t body_line_count_ = 0;
  std::uint64_t line_number_ = 1;  // of the line taken last
  std::uint64_t next_index_ = 0;   // body index the next line should have
  std::uint64_t body_lines_seen_ = 0;
  std::uint64_t decoded_bytes_ = 0;
  DamageReport damage_;
  bool end_seen_ = false;
  bool end_agrees_ = false;
  std::uint64_t end_line_number_ = 0;
  std::uint64_t text_after_end_ = 0;  // line number of the first such line
};

// Feeds every remaining line of `lines` to `decoder`, runs of full body
// lines through the fast lane and all others one by one.
void TakeAllLines(LineReader& lines, TextDecoder& decoder);

}  // namespace dovetrax::vek
