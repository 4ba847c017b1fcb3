// Splitting blocks into lines; see line_reader.h.
#include "vek/line_reader.h"

#include <cstring>

namespace dovetrax::vek {

namespace {

// A line of `length` bytes before its LF, of which `kept` are at `start`.
std::string_view Line(const char* start, std::size_t kept, std::size_t length, char last,
                      bool& too_long) {
  const bool carriage_return = length > 0 && last == '\r';
  // The CR is in the view only when the whole line was kept; in a cut line the last kept byte is
  // not the line end and must stay.
  if (carriage_return && kept == length) --kept;
  too_long = length - (carriage_return ? 1 : 0) > kMaxLineChars;
  return std::string_view(start, kept);
}

}  // namespace

void LineReader::Carry(const char* data, std::size_t size) {
  // Besides saving work, this keeps carry_last_ as it was: a CR that ended the previous block
  // still counts when the LF opens the next one.
  if (size == 0) return;
  const std::size_t room = kKept - carry_kept_;
  const std::size_t kept = size < room ? size : room;
  std::memcpy(carry_ + carry_kept_, data, kept);
  carry_kept_ += kept;
  // The full size is counted even when the copy was cut, since Line judges too_long by the true
  // length.
  carry_length_ += size;
  carry_last_ = data[size - 1];
}

bool LineReader::DeliverCarry(std::string_view& line, bool& too_long) {
  line = Line(carry_, carry_kept_, carry_length_, carry_last_, too_long);
  // The view points into carry_, so clearing the carry has to wait for the following call of Next.
  carry_delivered_ = true;
  return true;
}

std::size_t LineReader::PeekFullLines(const char*& start, std::size_t limit) const {
  // An unfinished carried line comes before everything left in the block, so Next must complete it
  // first. A carry already delivered does not stand in the way.
  if (carry_length_ > 0 && !carry_delivered_) return 0;
  start = reinterpret_cast<const char*>(block_.data()) + position_;
  const std::size_t whole = (block_.size() - position_) / kFullLineBytes;
  const std::size_t most = whole < limit ? whole : limit;
  std::size_t lines = 0;
  while (lines < most && start[lines * kFullLineBytes + kBodyLineChars] == '\r' &&
         start[lines * kFullLineBytes + kBodyLineChars + 1] == '\n') {
    ++lines;
  }
  return lines;
}

void LineReader::Skip(std::size_t lines) { position_ += lines * kFullLineBytes; }

bool LineReader::Next(std::string_view& line, bool& too_long) {
  if (carry_delivered_) {
    carry_kept_ = carry_length_ = 0;
    carry_delivered_ = false;
  }
  for (;;) {
    const char* start = reinterpret_cast<const char*>(block_.data()) + position_;
    const std::size_t available = block_.size() - position_;
    const auto* newline =
        available == 0 ? nullptr : static_cast<const char*>(std::memchr(start, '\n', available));
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(newline - start);
      position_ += length + 1;
      if (carry_length_ == 0) {
        const char last = length > 0 ? start[length - 1] : 0;
        line = Line(start, length < kKept ? length : kKept, length, last, too_long);
        return true;
      }
      Carry(start, length);
      return DeliverCarry(line, too_long);
    }
    // The tail has to be copied before source_.Next() puts another block in place of this one.
    Carry(start, available);
    block_ = source_.Next();
    position_ = 0;
    // An empty block means the end of the input; what was carried is then the last line, one
    // without a LF.
    if (block_.empty()) return carry_length_ > 0 && DeliverCarry(line, too_long);
  }
}

}  // namespace dovetrax::vek
