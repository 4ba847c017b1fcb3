// The bodies of a set's data parts as bytes: each part's lines with CR LF,
// as the rebuilt NAME.VEK holds them. A sink takes one body at a time in
// pieces; the text splitter cuts a text file into the bodies a split makes
// of it, by the reading rules of the text files, without holding a body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/files/text_file.h"
#include "text/short_text.h"

namespace dovetrax {

class BodySink {
 public:
  virtual ~BodySink() = default;
  virtual void BeginBody(std::uint32_t data_part) = 0;
  virtual void AddBytes(const std::uint8_t* bytes, std::size_t size) = 0;
  virtual void EndBody() = 0;
  // True once the sink wants no more bodies: the reading may stop there.
  virtual bool Satisfied() const { return false; }
  void AddText(std::string_view text) { AddBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
  // One line of a body, with its CR LF.
  void AddLine(std::string_view line) {
    AddText(line);
    AddText("\r\n");
  }
};

// Cuts the text file into bodies of `lines_per_part` lines (the last
// holds the rest; an empty text gives one empty body) and hands them to
// the sink; the number of bodies, or nothing when the file cannot be read.
std::optional<std::uint32_t> SplitTextBodies(const ShortText& name, std::uint32_t lines_per_part, BodySink& sink,
                                             std::size_t block_size = kTextBlockSize);
// The same from a file opened already, read from where it stands; it stays
// open.
std::optional<std::uint32_t> SplitTextBodies(RawReader& reader, std::uint32_t lines_per_part, BodySink& sink,
                                             std::size_t block_size = kTextBlockSize);

// The number of bodies of `lines_per_part` lines in the text file and the
// length of the longest, as SplitTextBodies with BodyLengths gives them;
// nothing when the file cannot be read. A text whose every line ends in CR
// LF within 255 characters, without a Ctrl-Z (what the converter writes),
// is measured by its line ends alone.
std::optional<std::pair<std::uint32_t, std::uint64_t>> MeasureTextBodies(const ShortText& name,
                                                                        std::uint32_t lines_per_part);
// The same from a file opened already, from its start; it stays open.
std::optional<std::pair<std::uint32_t, std::uint64_t>> MeasureTextBodies(RawReader& reader,
                                                                        std::uint32_t lines_per_part);
// The length of the first body alone, read from the file's start; nothing
// when the file cannot be read.
std::optional<std::uint64_t> FirstBodyLength(const ShortText& name, std::uint32_t lines_per_part);

// Only the length of each body, and the longest.
class BodyLengths : public BodySink {
 public:
  void BeginBody(std::uint32_t) override { length_ = 0; }
  void AddBytes(const std::uint8_t*, std::size_t size) override { length_ += size; }
  void EndBody() override {
    if (length_ > longest_) longest_ = length_;
  }
  std::uint64_t longest() const { return longest_; }

 private:
  std::uint64_t length_ = 0;
  std::uint64_t longest_ = 0;
};

}  // namespace dovetrax
