// SplitTextBodies: the reading rules of the text files over raw blocks. A
// line runs to a CR (an LF right after it is taken too) and keeps its first
// 255 characters; the file ends at its end or at a Ctrl-Z. A line that ends
// in CR LF and fits is handed on as the bytes of the file, in runs as long
// as the block allows; any other line is handed on as it is read, with CR
// LF.
#include "parity/parity_bodies.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dovetrax {

namespace {

constexpr std::size_t kLongestLine = 255;

class Splitter {
 public:
  Splitter(BodySink& sink, std::uint32_t lines_per_part) : sink_(sink), lines_per_part_(lines_per_part) {}

  // One block; `last` when the file ends after it. False once a Ctrl-Z has
  // ended the text.
  bool Block(const std::uint8_t* p, const std::uint8_t* end) {
    if (skip_line_feed_ && p < end) {
      if (*p == '\n') ++p;
      skip_line_feed_ = false;
    }
    const void* mark = std::memchr(p, 26, static_cast<std::size_t>(end - p));
    const bool ended = mark != nullptr;
    if (ended) end = static_cast<const std::uint8_t*>(mark);
    while (p < end) {
      if (!in_line_) StartLine();
      const void* found = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
      const std::uint8_t* stop = found ? static_cast<const std::uint8_t*>(found) : end;
      const std::size_t characters = static_cast<std::size_t>(stop - p);
      const std::size_t room = kLongestLine - line_length_;
      if (characters <= room) {
        Emit(p, characters);
        line_length_ += characters;
      } else {
        Emit(p, room);
        line_length_ = kLongestLine;
        Flush();  // the rest of a long line is skipped
      }
      if (!found) break;
      if (stop + 1 < end && stop[1] == '\n' && characters <= room) {
        Emit(stop, 2);
        p = stop + 2;
      } else {
        Flush();
        sink_.AddText("\r\n");
        p = stop + 1;
        if (p < end && *p == '\n') {
          ++p;
        } else if (p == end && !ended) {
          skip_line_feed_ = true;
        }
      }
      EndLine();
    }
    Flush();
    return !ended;
  }

  // The end of the text: a line without its CR ends here.
  std::uint32_t Finish() {
    if (in_line_) {
      Flush();
      sink_.AddText("\r\n");
      EndLine();
    }
    if (in_part_) EndPart();
    if (part_ == 0) {
      sink_.BeginBody(1);
      sink_.EndBody();
      part_ = 1;
    }
    return part_;
  }

 private:
  void StartLine() {
    if (!in_part_) {
      in_part_ = true;
      lines_in_part_ = 0;
      sink_.BeginBody(++part_);
    }
    in_line_ = true;
    line_length_ = 0;
  }

  void EndLine() {
    in_line_ = false;
    if (++lines_in_part_ == lines_per_part_) EndPart();
  }

  void EndPart() {
    Flush();
    sink_.EndBody();
    in_part_ = false;
  }

  // Bytes of the block go out in runs.
  void Emit(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return;
    if (bytes != run_end_) {
      Flush();
      run_start_ = bytes;
    }
    run_end_ = bytes + size;
  }

  void Flush() {
    if (run_start_ != nullptr && run_end_ > run_start_) {
      sink_.AddBytes(run_start_, static_cast<std::size_t>(run_end_ - run_start_));
    }
    run_start_ = run_end_ = nullptr;
  }

  BodySink& sink_;
  std::uint32_t lines_per_part_;
  std::uint32_t part_ = 0;
  std::uint32_t lines_in_part_ = 0;
  bool in_part_ = false;
  bool in_line_ = false;
  bool skip_line_feed_ = false;
  std::size_t line_length_ = 0;
  const std::uint8_t* run_start_ = nullptr;
  const std::uint8_t* run_end_ = nullptr;
};

}  // namespace

std::optional<std::uint32_t> SplitTextBodies(const ShortText& name, std::uint32_t lines_per_part, BodySink& sink,
                                             std::size_t block_size) {
  RawReader reader;
  if (!reader.Open(name)) return std::nullopt;
  return SplitTextBodies(reader, lines_per_part, sink, block_size);
}

std::optional<std::uint32_t> SplitTextBodies(RawReader& reader, std::uint32_t lines_per_part, BodySink& sink,
                                             std::size_t block_size) {
  if (lines_per_part == 0 || block_size == 0) return std::nullopt;
  std::vector<std::uint8_t> block(block_size);
  Splitter splitter(sink, lines_per_part);
  for (;;) {
    const long got = reader.Read(reinterpret_cast<char*>(block.data()), block.size());
    if (got < 0) return std::nullopt;
    if (got == 0 || !splitter.Block(block.data(), block.data() + got) || sink.Satisfied()) break;
  }
  return splitter.Finish();
}

namespace {

// The plain text's way: each line a CR LF away from the last, a body the
// bytes of its lines. Nothing at the first byte it does not take (a
// Ctrl-Z, a CR without its LF, a line longer than 255 characters, a last
// line without its end): then the reading rules decide.
std::optional<std::pair<std::uint32_t, std::uint64_t>> MeasurePlainBodies(RawReader& reader,
                                                                         std::uint32_t lines_per_part) {
  std::vector<char> block(kTextBlockSize);
  std::uint64_t offset = 0;      // of the block in the file
  std::uint64_t line_start = 0;  // in the file
  std::uint64_t body_start = 0;
  std::uint64_t longest = 0;
  std::uint32_t bodies = 0;
  std::uint32_t lines = 0;
  bool expect_lf = false;  // the block before ended in a line's CR
  const auto line_end = [&](std::uint64_t next_line) {
    line_start = next_line;
    if (++lines == lines_per_part) {
      longest = std::max(longest, line_start - body_start);
      body_start = line_start;
      lines = 0;
      ++bodies;
    }
  };
  for (;;) {
    const long got = reader.Read(block.data(), block.size());
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    const char* begin = block.data();
    const char* end = begin + got;
    if (std::memchr(begin, 26, static_cast<std::size_t>(got)) != nullptr) return std::nullopt;
    const char* p = begin;
    if (expect_lf) {
      if (*p != '\n') return std::nullopt;
      ++p;
      expect_lf = false;
      line_end(offset + 1);
    }
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
      if (cr == nullptr) break;
      const std::uint64_t at = offset + static_cast<std::uint64_t>(cr - begin);
      if (at - line_start > kLongestLine) return std::nullopt;
      if (cr + 1 == end) {
        expect_lf = true;
        break;
      }
      if (cr[1] != '\n') return std::nullopt;
      p = cr + 2;
      line_end(at + 2);
    }
    offset += static_cast<std::uint64_t>(got);
    if (!expect_lf && offset - line_start > kLongestLine) return std::nullopt;
  }
  if (expect_lf || line_start != offset) return std::nullopt;
  if (lines > 0) {
    longest = std::max(longest, line_start - body_start);
    ++bodies;
  }
  return std::pair(std::max(bodies, 1u), longest);  // an empty text: one empty body
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint64_t>> MeasureTextBodies(const ShortText& name,
                                                                        std::uint32_t lines_per_part) {
  RawReader reader;
  if (!reader.Open(name)) return std::nullopt;
  return MeasureTextBodies(reader, lines_per_part);
}

std::optional<std::pair<std::uint32_t, std::uint64_t>> MeasureTextBodies(RawReader& reader,
                                                                        std::uint32_t lines_per_part) {
  if (lines_per_part == 0 || !reader.Rewind()) return std::nullopt;
  if (const auto plain = MeasurePlainBodies(reader, lines_per_part)) return plain;
  BodyLengths lengths;
  if (!reader.Rewind()) return std::nullopt;
  const std::optional<std::uint32_t> bodies = SplitTextBodies(reader, lines_per_part, lengths);
  if (!bodies) return std::nullopt;
  return std::pair(*bodies, lengths.longest());
}

namespace {

// The first body's length; satisfied once a second body begins.
class FirstBody : public BodySink {
 public:
  void BeginBody(std::uint32_t data_part) override { second_ = data_part > 1; }
  void AddBytes(const std::uint8_t*, std::size_t size) override {
    if (!second_) length_ += size;
  }
  void EndBody() override {}
  bool Satisfied() const override { return second_; }
  std::uint64_t length() const { return length_; }

 private:
  bool second_ = false;
  std::uint64_t length_ = 0;
};

}  // namespace

std::optional<std::uint64_t> FirstBodyLength(const ShortText& name, std::uint32_t lines_per_part) {
  FirstBody first;
  if (!SplitTextBodies(name, lines_per_part, first)) return std::nullopt;
  return first.length();
}

}  // namespace dovetrax
