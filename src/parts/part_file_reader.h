// A part file read line by line into what it holds: parts begun, body
// lines, trailers. It brings together the reader's rules (part_reader.h),
// the mended body lines (line_mender.h), and the header and trailer lines
// that a wrapping mail client broke, joined again before they are read: a
// header cut before its "File Size: N Bytes." gets that rest back from the
// next line instead of taking it for a body line, and a trailer cut short
// of its name ("... Part: 3 of 9 Prg:") gets the next line as the rest.
//
// The file's lines come in through Take; whoever reads the file hears of
// what they hold through PartEvents. Full body lines inside a plain part
// may pass by in bulk while TakesBulk() says so: the caller moves them and
// counts them with Bulk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "parts/line_mender.h"
#include "parts/part_reader.h"
#include "text/short_text.h"

namespace dovetrax {

class PartEvents {
 public:
  virtual ~PartEvents() = default;
  // A header (without a quoting prefix): a part begins.
  virtual void PartStarts(const ShortText& header) = 0;
  // The next body line of the part in hand; false stops the reading (a
  // write failed).
  virtual bool BodyLine(std::string_view line) = 0;
  // The trailer of the part in hand, whole.
  virtual void PartEnds(const ShortText& trailer) = 0;
  // The lines since the last PartStarts were no part after all.
  virtual void NoPart() = 0;
  // A line outside any part.
  virtual void Outside(const ShortText& /*line*/) {}
  // Where the first body line of the part just begun would stand in the
  // text if the part were the next one.
  virtual std::optional<std::uint64_t> FirstLineGuess() { return std::nullopt; }
  // The name of the set being gathered, once known: a trailer whose name
  // is the start of it, cut at a blank, takes the next line as the rest.
  virtual ShortText SetName() { return ShortText(); }
};

class PartFileReader : private LineMender::Sink {
 public:
  explicit PartFileReader(PartEvents& events) : events_(events), mender_(*this) {}

  void StartFile();
  // The next line of the file; false when a write failed.
  bool Take(ShortText& line);
  // The end of the file: what is held goes out. False when a write failed.
  bool Finish();

  // True when the next lines of full body length may pass by in bulk.
  bool TakesBulk() const { return reader_.inside_part() && !reader_.prefixed() && !header_cut_ && mender_.settled(); }
  void Bulk(std::uint64_t lines) { mender_.Skip(lines); }

  bool inside_part() const { return reader_.inside_part(); }
  std::uint64_t mended_lines() const { return mender_.mended_lines(); }

 private:
  bool MendedLine(std::string_view line) override { return events_.BodyLine(line); }
  bool TakeHeld(ShortText& line);
  void HoldOrEnd(const ShortText& trailer);
  void StartCutHeader();
  void EndHeld();

  PartEvents& events_;
  PartReader reader_;
  LineMender mender_;
  std::optional<ShortText> trailer_;  // held until the next line shows whether it goes on
  std::uint8_t trailer_joins_ = 0;
  bool header_cut_ = false;  // the header line ended before its size
  ShortText header_;         // that header, for the line that may be its rest
};

}  // namespace dovetrax
