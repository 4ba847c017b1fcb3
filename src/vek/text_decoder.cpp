// Line-by-line decoding and verification of a VEK text; see text_decoder.h.
#include "vek/text_decoder.h"

#include "vek/body_lines.h"

namespace dovetrax::vek {

namespace {

// Lines come in runs through TakeFullLines or singly through TakeLine, and both lanes advance the
// same line number, body index and count of body lines seen. Sound lines are decoded straight into
// the output buffer until the first damage; after it they are only checked. TakeAllLines drives
// both lanes; the caller then flushes the output and asks Verdict, which names the first reason it
// finds against the text.
std::string LinesText(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

}  // namespace

TextDecoder::TextDecoder(const Header& header, BlockSink& sink)
    : output_(sink), header_(header), body_line_count_(BodyLineCount(header.size)) {}

void TextDecoder::TakeLine(std::string_view line, bool too_long) {
  ++line_number_;
  if (end_seen_) {
    if (!line.empty() && text_after_end_ == 0) text_after_end_ = line_number_;
    return;
  }
  if (!too_long && line.substr(0, kTagStart.size()) == kTagStart) {
    TakeEndLine(line);
  } else {
    TakeBodyLine(line, too_long);
  }
}

std::size_t TextDecoder::FullLinesWanted() const {
  // Enough to make the call cost nothing per line.
  constexpr std::size_t kMostPerCall = 256;
  // After damage only the slow lane will do: it can check without writing and look for a line's
  // place.
  if (!damage_.empty() || end_seen_) return 0;
  // Rounding down leaves a shorter last line to TakeLine: 100 bytes make 2 full lines, and the
  // last 10 bytes go the slow way.
  const std::uint64_t full_lines = header_.size / kBytesPerLine;
  const std::uint64_t left = full_lines > next_index_ ? full_lines - next_index_ : 0;
  return left < kMostPerCall ? static_cast<std::size_t>(left) : kMostPerCall;
}

std::size_t TextDecoder::TakeFullLines(const char* start, std::size_t count, std::size_t stride) {
  if (count == 0 || count > FullLinesWanted()) return 0;
  // Line k writes up to k * 45 + kBodyDecodeRoom bytes; as many lines as
  // the block has room for.
  std::size_t room_size = 0;
  std::uint8_t* room = output_.ReserveSome(kBodyDecodeRoom, room_size);
  if (room == nullptr) return 0;
  // Each line advances 45 bytes, but the last one still needs the whole kBodyDecodeRoom, hence the
  // subtraction and the 1 added back. ReserveSome gives at least that much, so the subtraction
  // cannot wrap.
  const std::size_t fit = (room_size - kBodyDecodeRoom) / kBytesPerLine + 1;
  if (count > fit) count = fit;
  std::size_t taken = 0;
  while (taken < count &&
         DecodeFullBodyLine(start + taken * stride, next_index_, room + taken * kBytesPerLine)) {
    ++taken;
    ++next_index_;
  }
  output_.Commit(taken * kBytesPerLine);
  decoded_bytes_ += taken * kBytesPerLine;
  body_lines_seen_ += taken;
  line_number_ += taken;
  return taken;
}

bool TextDecoder::DecodeInPlace(std::string_view line) {
  std::uint8_t* room = output_.Reserve(kBodyDecodeRoom);
  std::size_t decoded = 0;
  // Without room the line is still checked, so that a failed sink is not reported as a damaged
  // line.
  if (room == nullptr) return BodyLineFitsAt(line, header_.size, next_index_);
  if (!DecodeBodyLine(line, header_.size, next_index_, room, decoded)) return false;
  output_.Commit(decoded);
  decoded_bytes_ += decoded;
  return true;
}

void TextDecoder::TakeBodyLine(std::string_view line, bool too_long) {
  ++body_lines_seen_;
  if (!too_long && next_index_ < body_line_count_) {
    const bool sound =
        damage_.empty() ? DecodeInPlace(line) : BodyLineFitsAt(line, header_.size, next_index_);
    if (sound) {
      ++next_index_;
      return;
    }
  }
  damage_.Add(line_number_);
  if (too_long) {
    // An overlong line is not looked for elsewhere; it counts as the line expected here.
    ++next_index_;
  } else {
    FindPlace(line);
  }
}

// A damaged line: when it would check a little further on, the lines
// between are missing and counting goes on after it; when it would check a
// little further back, it is a line out of place and the count stays.
void TextDecoder::FindPlace(std::string_view line) {
  for (std::uint64_t distance = 1; distance <= kSearchWindow; ++distance) {
    const std::uint64_t ahead = next_index_ + distance;
    if (ahead < body_line_count_ && BodyLineFitsAt(line, header_.size, ahead)) {
      next_index_ = ahead + 1;
      return;
    }
    // The first test keeps the unsigned subtraction from wrapping near the start of the text.
    if (distance <= next_index_ && BodyLineFitsAt(line, header_.size, next_index_ - distance)) {
      return;
    }
  }
  ++next_index_;
}

void TextDecoder::TakeEndLine(std::string_view line) {
  end_seen_ = true;
  end_line_number_ = line_number_;
  // The check is made for the number the header implies, not the one counted, so lines lost
  // earlier do not make a sound end line look damaged.
  const std::optional<EndLine> end = ParseEndLine(line, EndLineNumber(header_.size));
  if (!end) {
    damage_.Add(line_number_);
    return;
  }
  end_agrees_ = end->lines == body_line_count_ && end->crc == header_.crc;
}

std::string TextDecoder::Verdict(std::uint32_t output_crc) const {
  const std::uint64_t missing =
      body_line_count_ > body_lines_seen_ ? body_line_count_ - body_lines_seen_ : 0;
  const std::uint64_t extra = body_lines_seen_ > body_line_count_ ? body_lines_seen_ - body_line_count_ : 0;
  if (!damage_.empty()) {
    std::string problem = damage_.Text();
    if (missing > 0) problem += "; " + LinesText(missing) + " missing";
    if (extra > 0) problem += "; " + LinesText(extra) + " too many";
    if (!end_seen_) problem += "; no end line";
    return problem;
  }
  if (!end_seen_) {
    std::string problem =
        "the text ends after line " + std::to_string(line_number_) + " without its end line";
    if (missing > 0) problem += " (" + LinesText(missing) + " missing)";
    return problem;
  }
  // Surplus lines need no test here, since a body line beyond the expected count has already been
  // recorded as damage.
  if (missing > 0) {
    return LinesText(missing) + " missing before line " + std::to_string(end_line_number_) +
           ", the end line";
  }
  if (!end_agrees_) return "the end line does not agree with the header";
  // This comes before the size test because a failed sink also leaves decoded_bytes_ short.
  if (output_.failed()) return "output failed";
  if (decoded_bytes_ != header_.size) {
    return "the data holds " + std::to_string(decoded_bytes_) + " bytes, " +
           std::to_string(header_.size) + " recorded";
  }
  if (output_crc != header_.crc) {
    return "the data does not match its CRC-32 (" + CrcText(output_crc) + ", recorded " +
           CrcText(header_.crc) + ")";
  }
  if (text_after_end_ != 0) {
    return "text follows the end line, at line " + std::to_string(text_after_end_);
  }
  return "";
}

void TakeAllLines(LineReader& lines, TextDecoder& decoder) {
  std::string_view line;
  bool too_long = false;
  for (;;) {
    const char* run = nullptr;
    const std::size_t offered = lines.PeekFullLines(run, decoder.FullLinesWanted());
    const std::size_t taken = decoder.TakeFullLines(run, offered, LineReader::kFullLineBytes);
    lines.Skip(taken);
    // When the run was cut short or none was offered, the next line must go through TakeLine, or
    // the loop would not advance.
    if (taken > 0 && taken == offered) continue;
    if (!lines.Next(line, too_long)) return;
    decoder.TakeLine(line, too_long);
  }
}

}  // namespace dovetrax::vek
