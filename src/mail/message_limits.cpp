// The copy of messages within limits; see message_limits.h. Lines are read
// out of one buffer; a line longer than the buffer comes in pieces, the
// first of which decides what becomes of the whole line.
#include "mail/message_limits.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mail/header_field.h"
#include "mail/header_parameter.h"
#include "mail/plain_message.h"
#include "platform/files/descriptor_io.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

constexpr std::size_t kBlock = 256 * 1024;
// What is kept of a Content-Type or Content-Transfer-Encoding field to find
// its type, boundary and encoding.
constexpr std::size_t kLongestValueKept = 4096;
// A boundary line is "--", at most 70 characters, maybe "--" and blanks.
constexpr std::size_t kLongestBoundaryLine = 256;
constexpr std::string_view kMailboxStart = "From ";
constexpr std::string_view kMailboxLine = "\nFrom ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCtrlZ = '\x1A';

// A piece of a line: the whole line with its line end, or part of a line
// longer than the buffer.
struct Piece {
  std::string_view bytes;
  bool first = true;  // it begins a line
  bool last = true;   // it ends one
};

class LineSource {
 public:
  explicit LineSource(int fd) : fd_(fd), buffer_(std::make_unique<char[]>(kBlock)) {}

  // False at the end of the file or after a read error.
  bool Next(Piece& piece) {
    while (true) {
      const std::string_view held(buffer_.get() + start_, end_ - start_);
      const std::size_t line_feed = held.find('\n');
      if (line_feed != std::string_view::npos) return Give(piece, line_feed + 1, true);
      if (ended_) return !held.empty() && Give(piece, held.size(), true);
      if (start_ == 0 && end_ == kBlock) return Give(piece, held.size(), false);
      Refill();
    }
  }

  // Passes over whole lines (the rest of the line in hand first, when
  // only a piece of it was given) up to the next line that begins with
  // `marker` after its line feed ("\nFrom "), or to the end of the file.
  void SkipToLineAfter(std::string_view marker) {
    const std::string_view prefix = marker.substr(1);
    while (true) {
      const std::string_view held(buffer_.get() + start_, end_ - start_);
      if (!continuing_ && held.size() < prefix.size() && !ended_) {
        Refill();
        continue;
      }
      if (!continuing_ && held.starts_with(prefix)) return;
      // Found by its line feed (memchr), which is quicker than a search
      // for the whole marker where lines are short.
      const std::size_t found = held.find(marker);
      if (found != std::string_view::npos) {
        start_ += found + 1;
        continuing_ = false;
        return;
      }
      // The last bytes may begin a marker that the next read completes.
      start_ = end_ - std::min(held.size(), marker.size() - 1);
      continuing_ = true;
      if (ended_) {
        start_ = end_;
        return;
      }
      Refill();
    }
  }
  bool failed() const { return failed_; }

 private:
  // The bytes held moved to the buffer's start, and more read after them.
  void Refill() {
    std::copy(buffer_.get() + start_, buffer_.get() + end_, buffer_.get());
    end_ -= start_;
    start_ = 0;
    const long got = ReadSome(fd_, buffer_.get() + end_, kBlock - end_);
    if (got < 0) failed_ = true;
    if (got <= 0) ended_ = true;
    if (got > 0) end_ += static_cast<std::size_t>(got);
  }

  bool Give(Piece& piece, std::size_t size, bool ends_line) {
    piece.bytes = std::string_view(buffer_.get() + start_, size);
    piece.first = !continuing_;
    piece.last = ends_line;
    continuing_ = !ends_line;
    start_ += size;
    return true;
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  bool continuing_ = false;
};

class Output {
 public:
  explicit Output(int fd) : fd_(fd) { buffer_.reserve(kBlock); }
  void Put(std::string_view bytes) {
    if (fd_ < 0) return;  // counting only
    if (buffer_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() > kBlock) {
      if (!failed_ && !WriteAll(fd_, bytes.data(), bytes.size())) failed_ = true;
      return;
    }
    buffer_ += bytes;
  }
  bool Flush() {
    if (!failed_ && !buffer_.empty() && !WriteAll(fd_, buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
    return !failed_;
  }

 private:
  int fd_;
  std::string buffer_;
  bool failed_ = false;
};

std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

class LimitedCopy {
 public:
  LimitedCopy(bool mailbox, Output& out, PassedOver& passed, MessageCount& count)
      : mailbox_(mailbox), out_(out), passed_(passed), count_(count), begun_(!mailbox) {}

  // Whether nothing but the next message's "From " line can change what
  // the copy does: the lines up to it are only passed.
  bool AwaitsTheNextMessage() const {
    return mailbox_ && (place_ == Place::kSkip || (place_ == Place::kBody && boundaries_.empty()));
  }

  // The message in hand is counted once it has ended.
  void Finish() {
    if (!begun_) return;
    ++count_.messages;
    if (!as_it_lies_) ++count_.to_decode;
  }

  // The first piece of a line decides what becomes of the whole line.
  void Line(const Piece& piece) {
    if (piece.first) First(piece);
    // A plain text ends at a Ctrl-Z, which the parser passes over in a
    // header: a message with one there is parsed.
    if (header_line_ && piece.bytes.find(kCtrlZ) != std::string_view::npos) as_it_lies_ = false;
    Put(piece);
  }

 private:
  enum class Place : std::uint8_t { kHeaders, kBody, kSkip };
  // What becomes of the line in hand: all of it, none of it, or its first
  // bytes up to a limit.
  static constexpr std::size_t kKeep = static_cast<std::size_t>(-1);
  static constexpr std::size_t kDrop = 0;

  void First(const Piece& piece) {
    const std::string_view text = WithoutLineEnd(piece.bytes);
    const bool whole = piece.last;
    keep_ = kKeep;
    header_line_ = true;
    if (mailbox_ && text.starts_with(kMailboxStart)) {
      NewMessage();
    } else if (place_ == Place::kHeaders) {
      HeaderLine(text, piece.bytes.size(), whole);
    } else {
      header_line_ = false;
      if (place_ == Place::kBody) {
        BodyLine(text, whole);
      } else {
        keep_ = kDrop;
      }
    }
  }

  void Put(const Piece& piece) {
    if (keep_ == kKeep) {
      out_.Put(piece.bytes);
      return;
    }
    if (keep_ == kDrop || kept_of_line_ == keep_) return;
    const std::size_t room = keep_ - kept_of_line_;
    const std::string_view bytes = piece.bytes.substr(0, room);
    out_.Put(bytes);
    kept_of_line_ += bytes.size();
    // A line cut short still ends in a line end.
    if (kept_of_line_ == keep_) out_.Put("\n");
  }

  void NewMessage() {
    Finish();
    begun_ = true;
    as_it_lies_ = true;
    place_ = Place::kHeaders;
    field_open_ = false;
    fields_ = 0;
    header_bytes_ = 0;
    blocks_ = 1;
    boundaries_.clear();
    forwarded_ = 0;
    block_forwards_ = false;
  }

  void Cut() {
    place_ = Place::kSkip;
    keep_ = kDrop;
    ++passed_.messages_cut;
  }

  void HeaderLine(std::string_view text, std::size_t bytes, bool whole) {
    const std::uint64_t size = whole ? bytes : kBlock + 1;  // a line longer than the buffer is long
    if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) {
      Continuation(text, size);
      return;
    }
    EndField();
    if (place_ == Place::kSkip) return;
    if (text.empty()) {
      EndBlock();
      return;
    }
    const std::string_view name = HeaderFieldName(text);
    if (name.empty()) {
      // No header line: the body begins here. Where a parser takes such a
      // header to end is its own judgement, so the message is parsed.
      place_ = Place::kBody;
      as_it_lies_ = false;
      BodyLine(text, whole);
      return;
    }
    field_open_ = true;
    field_cut_ = false;
    const std::uint64_t kept = std::min<std::uint64_t>(size, MessageLimits::kLongestField);
    if (++fields_ > MessageLimits::kMostFields || header_bytes_ + kept > MessageLimits::kMostHeaderBytes) {
      field_kept_ = false;
      ++passed_.fields_left;
      keep_ = kDrop;
      return;
    }
    field_kept_ = true;
    field_bytes_ = kept;
    header_bytes_ += kept;
    if (size > MessageLimits::kLongestField) {
      keep_ = MessageLimits::kLongestField - 1;
      kept_of_line_ = 0;
      field_cut_ = true;
      ++passed_.fields_cut;
    }
    const std::string lower_name = AsciiLowered(name);
    watched_ = lower_name == "content-type"                ? Watched::kType
               : lower_name == "content-transfer-encoding" ? Watched::kEncoding
                                                           : Watched::kNone;
    name_ = name;
    const std::string_view value = text.substr(name.size() + 1);
    value_ = watched_ != Watched::kNone ? std::string(value.substr(0, kLongestValueKept)) : std::string();
    value_cut_ = !whole || value.size() > kLongestValueKept;
  }

  // A continued line of the field in hand, kept while the field and the
  // message have room for it.
  void Continuation(std::string_view text, std::uint64_t size) {
    if (!field_open_ || !field_kept_ || field_cut_) {
      keep_ = kDrop;
      return;
    }
    if (field_bytes_ + size > MessageLimits::kLongestField || header_bytes_ + size > MessageLimits::kMostHeaderBytes) {
      field_cut_ = true;
      ++passed_.fields_cut;
      keep_ = kDrop;
      return;
    }
    field_bytes_ += size;
    header_bytes_ += size;
    if (watched_ != Watched::kNone) {
      if (value_.size() + text.size() > kLongestValueKept) value_cut_ = true;
      if (value_.size() < kLongestValueKept) value_ += text.substr(0, kLongestValueKept - value_.size());
    }
  }

  // A field ends: a Content-Type or Content-Transfer-Encoding field may
  // ask for the message to be decoded, and a Content-Type field may declare
  // a boundary or a forwarded message (too many boundaries leave the rest
  // out).
  void EndField() {
    if (!field_open_) return;
    field_open_ = false;
    const Watched watched = watched_;
    watched_ = Watched::kNone;
    if (watched == Watched::kNone || !field_kept_) return;
    // What lies beyond the part of the value kept is not looked at: the
    // parser may find a parameter there that asks for decoding.
    if (value_cut_ || !FieldKeepsMessageAsItLies(name_, value_)) as_it_lies_ = false;
    if (watched != Watched::kType) return;
    const std::string lower = AsciiLowered(value_);
    const std::size_t start = lower.find_first_not_of(" \t");
    if (start == std::string::npos) return;
    const std::string_view type = std::string_view(lower).substr(start);
    if (type.starts_with("message/")) block_forwards_ = true;
    if (!type.starts_with("multipart/")) return;
    const std::string boundary = ParameterOf(lower, value_, "boundary");
    if (boundary.empty() || std::find(boundaries_.begin(), boundaries_.end(), boundary) != boundaries_.end()) return;
    if (boundaries_.size() == MessageLimits::kMostBoundaries) {
      Cut();
      return;
    }
    boundaries_.push_back(boundary);
  }

  // The blank line after a header block; a forwarded message's header
  // block follows the one that declared it.
  void EndBlock() {
    fields_ = 0;
    place_ = Place::kBody;
    if (!block_forwards_) return;
    block_forwards_ = false;
    ++forwarded_;
    ++blocks_;
    if (forwarded_ > MessageLimits::kMostForwarded || blocks_ > MessageLimits::kMostBlocks) {
      // The blank line goes out; what follows is left out.
      place_ = Place::kSkip;
      ++passed_.messages_cut;
      return;
    }
    place_ = Place::kHeaders;
  }

  void BodyLine(std::string_view text, bool whole) {
    if (!whole || text.size() > kLongestBoundaryLine || !text.starts_with("--") || boundaries_.empty()) return;
    std::string_view rest = text.substr(2);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    const auto declared = [&](std::string_view boundary) {
      return std::find(boundaries_.begin(), boundaries_.end(), boundary) != boundaries_.end();
    };
    if (!declared(rest)) return;  // a closing line ("--" after the boundary) stays body
    if (++blocks_ > MessageLimits::kMostBlocks) {
      Cut();
      return;
    }
    place_ = Place::kHeaders;
    fields_ = 0;
    block_forwards_ = false;
  }

  enum class Watched : std::uint8_t { kNone, kType, kEncoding };

  const bool mailbox_;
  Output& out_;
  PassedOver& passed_;
  MessageCount& count_;
  Place place_ = Place::kHeaders;
  std::size_t keep_ = kKeep;
  bool header_line_ = false;  // the line in hand is a "From " line or in a header block
  std::size_t kept_of_line_ = 0;
  // The field in hand.
  bool field_open_ = false;
  bool field_kept_ = false;
  bool field_cut_ = false;
  std::uint64_t field_bytes_ = 0;
  Watched watched_ = Watched::kNone;
  std::string name_;
  std::string value_;
  bool value_cut_ = false;  // value_ holds only the start of the value
  // The message in hand.
  bool begun_;
  bool as_it_lies_ = true;
  std::size_t fields_ = 0;
  std::uint64_t header_bytes_ = 0;
  std::size_t blocks_ = 1;
  std::vector<std::string> boundaries_;
  std::size_t forwarded_ = 0;
  bool block_forwards_ = false;
};

}  // namespace

bool CopyWithinLimits(int in, bool mailbox, int out, PassedOver& passed, MessageCount* count) {
  LineSource lines(in);
  Output output(out);
  MessageCount counted;
  LimitedCopy copy(mailbox, output, passed, counted);
  Piece piece;
  bool start = true;
  while (lines.Next(piece)) {
    if (start && piece.bytes.starts_with(kByteOrderMark)) piece.bytes.remove_prefix(kByteOrderMark.size());
    start = false;
    copy.Line(piece);
    // Counting, a body without parts is passed over in one search.
    if (out < 0 && copy.AwaitsTheNextMessage()) lines.SkipToLineAfter(kMailboxLine);
  }
  copy.Finish();
  if (count) *count = counted;
  return output.Flush() && !lines.failed();
}

}  // namespace dovetrax
