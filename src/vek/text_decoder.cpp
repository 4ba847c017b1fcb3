// Line-by-line decoding and verification of a VEK text; see text_decoder.h.
#include "vek/text_decoder.h"

#include <cstdio>

#include "vek/body_lines.h"

namespace dovetrax::vek {

namespace {

std::string LinesText(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

TextDecoder::TextDecoder(const Header& header, BlockSink& sink)
    : output_(sink), header_(header), bodyLineCount_(BodyLineCount(header.size)) {}

void TextDecoder::TakeLine(std::string_view line, bool tooLong) {
  ++lineNumber_;
  if (endSeen_) {
    if (!line.empty() && textAfterEnd_ == 0) textAfterEnd_ = lineNumber_;
    return;
  }
  if (!tooLong && line.substr(0, kTagStart.size()) == kTagStart) {
    TakeEndLine(line);
  } else {
    TakeBodyLine(line, tooLong);
  }
}

std::size_t TextDecoder::FullLinesWanted() const {
  // Enough to make the call cost nothing per line.
  constexpr std::size_t kMostPerCall = 256;
  if (!damage_.empty() || endSeen_) return 0;
  const std::uint64_t fullLines = header_.size / kBytesPerLine;
  const std::uint64_t left = fullLines > nextIndex_ ? fullLines - nextIndex_ : 0;
  return left < kMostPerCall ? static_cast<std::size_t>(left) : kMostPerCall;
}

std::size_t TextDecoder::TakeFullLines(const char* start, std::size_t count, std::size_t stride) {
  if (count == 0 || count > FullLinesWanted()) return 0;
  // Line k writes up to k * 45 + kBodyDecodeRoom bytes; as many lines as
  // the block has room for.
  std::size_t roomSize = 0;
  std::uint8_t* room = output_.ReserveSome(kBodyDecodeRoom, roomSize);
  if (room == nullptr) return 0;
  const std::size_t fit = (roomSize - kBodyDecodeRoom) / kBytesPerLine + 1;
  if (count > fit) count = fit;
  std::size_t taken = 0;
  while (taken < count &&
         DecodeFullBodyLine(start + taken * stride, nextIndex_, room + taken * kBytesPerLine)) {
    ++taken;
    ++nextIndex_;
  }
  output_.Commit(taken * kBytesPerLine);
  decodedBytes_ += taken * kBytesPerLine;
  bodyLinesSeen_ += taken;
  lineNumber_ += taken;
  return taken;
}

bool TextDecoder::DecodeInPlace(std::string_view line) {
  std::uint8_t* room = output_.Reserve(kBodyDecodeRoom);
  std::size_t decoded = 0;
  if (room == nullptr) return BodyLineFitsAt(line, header_.size, nextIndex_);
  if (!DecodeBodyLine(line, header_.size, nextIndex_, room, decoded)) return false;
  output_.Commit(decoded);
  decodedBytes_ += decoded;
  return true;
}

void TextDecoder::TakeBodyLine(std::string_view line, bool tooLong) {
  ++bodyLinesSeen_;
  if (!tooLong && nextIndex_ < bodyLineCount_) {
    const bool sound =
        damage_.empty() ? DecodeInPlace(line) : BodyLineFitsAt(line, header_.size, nextIndex_);
    if (sound) {
      ++nextIndex_;
      return;
    }
  }
  damage_.Add(lineNumber_);
  if (tooLong) {
    ++nextIndex_;
  } else {
    FindPlace(line);
  }
}

// A damaged line: when it would check a little further on, the lines
// between are missing and counting goes on after it; when it would check a
// little further back, it is a line out of place and the count stays.
void TextDecoder::FindPlace(std::string_view line) {
  for (std::uint64_t distance = 1; distance <= kSearchWindow; ++distance) {
    const std::uint64_t ahead = nextIndex_ + distance;
    if (ahead < bodyLineCount_ && BodyLineFitsAt(line, header_.size, ahead)) {
      nextIndex_ = ahead + 1;
      return;
    }
    if (distance <= nextIndex_ && BodyLineFitsAt(line, header_.size, nextIndex_ - distance)) {
      return;
    }
  }
  ++nextIndex_;
}

void TextDecoder::TakeEndLine(std::string_view line) {
  endSeen_ = true;
  endLineNumber_ = lineNumber_;
  const std::optional<EndLine> end = ParseEndLine(line, EndLineNumber(header_.size));
  if (!end) {
    damage_.Add(lineNumber_);
    return;
  }
  endAgrees_ = end->lines == bodyLineCount_ && end->crc == header_.crc;
}

std::string TextDecoder::Verdict(std::uint32_t outputCrc) const {
  const std::uint64_t missing =
      bodyLineCount_ > bodyLinesSeen_ ? bodyLineCount_ - bodyLinesSeen_ : 0;
  const std::uint64_t extra = bodyLinesSeen_ > bodyLineCount_ ? bodyLinesSeen_ - bodyLineCount_ : 0;
  if (!damage_.empty()) {
    std::string problem = damage_.Text();
    if (missing > 0) problem += "; " + LinesText(missing) + " missing";
    if (extra > 0) problem += "; " + LinesText(extra) + " too many";
    if (!endSeen_) problem += "; no end line";
    return problem;
  }
  if (!endSeen_) {
    std::string problem =
        "the text ends after line " + std::to_string(lineNumber_) + " without its end line";
    if (missing > 0) problem += " (" + LinesText(missing) + " missing)";
    return problem;
  }
  if (missing > 0) {
    return LinesText(missing) + " missing before line " + std::to_string(endLineNumber_) +
           ", the end line";
  }
  if (!endAgrees_) return "the end line does not agree with the header";
  if (output_.failed()) return "output failed";
  if (decodedBytes_ != header_.size) {
    return "the data holds " + std::to_string(decodedBytes_) + " bytes, " +
           std::to_string(header_.size) + " recorded";
  }
  if (outputCrc != header_.crc) {
    return "the data does not match its CRC-32 (" + Hex8(outputCrc) + ", recorded " +
           Hex8(header_.crc) + ")";
  }
  if (textAfterEnd_ != 0) {
    return "text follows the end line, at line " + std::to_string(textAfterEnd_);
  }
  return "";
}

void TakeAllLines(LineReader& lines, TextDecoder& decoder) {
  std::string_view line;
  bool tooLong = false;
  for (;;) {
    const char* run = nullptr;
    const std::size_t offered = lines.PeekFullLines(run, decoder.FullLinesWanted());
    const std::size_t taken = decoder.TakeFullLines(run, offered, LineReader::kFullLineBytes);
    lines.Skip(taken);
    if (taken > 0 && taken == offered) continue;
    if (!lines.Next(line, tooLong)) return;
    decoder.TakeLine(line, tooLong);
  }
}

}  // namespace dovetrax::vek
