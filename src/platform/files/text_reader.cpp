// TextReader: lines up to CR, read out of one block buffer that is reused
// for the whole file. A line is copied straight from the buffer into the
// caller's text; nothing is allocated per line.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/files/file_open.h"
#include "platform/files/text_file.h"

namespace dovetrax {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFileMark = 26;
}  // namespace

struct TextReader::Impl {
  int fd = -1;
  std::unique_ptr<char[]> buffer{new char[kTextBlockSize]};
  std::size_t position = 0;  // next unread byte
  std::size_t filled = 0;    // bytes of the buffer that hold file data
  bool ended = false;        // the physical end, a Ctrl-Z or an error is behind us
  bool failed = false;

  bool Buffered() const { return position < filled; }

  // Reads the next block; false at the physical end or on an error.
  bool Refill() {
    position = filled = 0;
    if (ended || fd < 0) return false;
    const long got = ReadSome(fd, buffer.get(), kTextBlockSize);
    if (got <= 0) {
      ended = true;
      failed = got < 0;
      return false;
    }
    filled = static_cast<std::size_t>(got);
    return true;
  }

  bool AtEnd() {
    if (!Buffered() && !Refill()) return true;
    if (buffer[position] == kEndOfFileMark) ended = true;
    return buffer[position] == kEndOfFileMark;
  }

  // Takes the CR that ends a line and the LF right after it, which may
  // stand in the next block.
  void ConsumeLineEnd() {
    ++position;
    if (!Buffered() && !Refill()) return;
    if (buffer[position] == kLineFeed) ++position;
  }

  void ReadLine(ShortText& line) {
    line.clear();
    while (Buffered() || Refill()) {
      const char* start = buffer.get() + position;
      const std::size_t available = filled - position;
      const void* lineEnd = std::memchr(start, kCarriageReturn, available);
      std::size_t length = lineEnd ? static_cast<const char*>(lineEnd) - start : available;
      if (const void* mark = std::memchr(start, kEndOfFileMark, length)) {
        length = static_cast<const char*>(mark) - start;
        line.append(std::string_view(start, length));  // keeps what fits
        position += length;
        ended = true;
        return;
      }
      line.append(std::string_view(start, length));
      position += length;
      if (lineEnd) {
        ConsumeLineEnd();
        return;
      }
    }
  }

  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    position = filled = 0;
    ended = false;
  }
};

TextReader::TextReader() : impl_(std::make_unique<Impl>()) {}
TextReader::~TextReader() { impl_->Close(); }

bool TextReader::Open(const ShortText& name) {
  impl_->Close();
  impl_->failed = false;
  impl_->fd = OpenRegularFileForReading(name.str());
  if (impl_->fd >= 0) ::posix_fadvise(impl_->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return impl_->fd >= 0;
}

bool TextReader::is_open() const { return impl_->fd >= 0; }
bool TextReader::AtEnd() { return impl_->AtEnd(); }
void TextReader::ReadLine(ShortText& line) { impl_->ReadLine(line); }
bool TextReader::failed() const { return impl_->failed; }
void TextReader::Close() { impl_->Close(); }

}  // namespace dovetrax
