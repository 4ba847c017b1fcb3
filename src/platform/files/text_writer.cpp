// TextWriter: lines gathered in one block buffer and written out a block at
// a time. The first failed write sticks: nothing more is written, and Close
// reports it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/descriptor_io.h"
#include "platform/files/file_open.h"
#include "platform/files/text_file.h"

namespace dovetrax {

namespace {

constexpr char kEndOfFileMark = 26;
// Only the tail of an old file is searched for an end-of-file mark.
constexpr off_t kMarkSearchLength = 128;

// Cuts the file at the first Ctrl-Z of its last 128 bytes, if there is one,
// and leaves the file offset at the (new) end.
bool CutAtEndOfFileMark(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  const off_t size = info.st_size;
  const off_t tail_length = size < kMarkSearchLength ? size : kMarkSearchLength;
  off_t end = size;
  if (tail_length > 0) {
    char tail[kMarkSearchLength];
    const ssize_t got = ::pread(fd, tail, static_cast<std::size_t>(tail_length), size - tail_length);
    if (got != tail_length) return false;
    if (const void* mark = std::memchr(tail, kEndOfFileMark, static_cast<std::size_t>(tail_length))) {
      end = size - tail_length + (static_cast<const char*>(mark) - tail);
      if (::ftruncate(fd, end) != 0) return false;
    }
  }
  return ::lseek(fd, end, SEEK_SET) == end;
}

// The block starts on a page boundary: the kernel copies out of a buffer
// that is not 64-byte aligned more slowly.
struct alignas(4096) WriteBlock {
  char bytes[kTextBlockSize];
};

}  // namespace

struct TextWriter::Impl {
  int fd = -1;
  std::unique_ptr<WriteBlock> block{new WriteBlock};
  char* const buffer = block->bytes;
  std::size_t used = 0;
  bool failed = false;
  bool refused_link = false;

  void Flush() {
    if (used > 0 && !failed) {
      if (!WriteAll(fd, buffer, used)) failed = true;
    }
    used = 0;
  }

  bool WriteLine(std::string_view line) {
    if (fd < 0 || failed) return false;
    const std::size_t length = line.size() + 2;
    if (used + length > kTextBlockSize) Flush();
    if (failed) return false;
    if (length > kTextBlockSize) {
      // Longer than a block: written straight from the caller's text.
      if (!WriteAll(fd, line.data(), line.size()) || !WriteAll(fd, "\r\n", 2)) failed = true;
      return !failed;
    }
    std::memcpy(buffer + used, line.data(), line.size());
    buffer[used + line.size()] = '\r';
    buffer[used + line.size() + 1] = '\n';
    used += length;
    return !failed;
  }

  std::size_t BlockRoom() const { return fd < 0 || failed ? 0 : kTextBlockSize - used; }

  void AppendLineBytes(const char* bytes, std::size_t size) {
    std::memcpy(buffer + used, bytes, size);
    used += size;
  }

  bool Close() {
    if (fd < 0) return !failed;
    Flush();
    if (::close(fd) != 0) failed = true;
    fd = -1;
    return !failed;
  }

  bool Start(int opened) {
    refused_link = opened < 0 && errno == ELOOP;
    Close();
    failed = false;
    used = 0;
    fd = opened;
    return fd >= 0;
  }
};

TextWriter::TextWriter() : impl_(std::make_unique<Impl>()) {}
TextWriter::~TextWriter() { impl_->Close(); }

bool TextWriter::Create(const ShortText& name) {
  return impl_->Start(OpenFileForWriting(name.str(), O_RDWR, O_CREAT | O_TRUNC));
}

bool TextWriter::CreateResolved(const std::string& path) { return impl_->Start(CreateResolvedForWriting(path)); }

bool TextWriter::OpenAppend(const ShortText& name) {
  int fd = OpenFileForWriting(name.str(), O_RDWR, O_CREAT);
  if (fd >= 0 && !CutAtEndOfFileMark(fd)) {
    ::close(fd);
    fd = -1;
    errno = EIO;
  }
  return impl_->Start(fd);
}

bool TextWriter::is_open() const { return impl_->fd >= 0; }
bool TextWriter::refused_link() const { return impl_->refused_link; }
bool TextWriter::WriteLine(std::string_view line) { return impl_->WriteLine(line); }
bool TextWriter::Close() { return impl_->Close(); }
bool TextWriter::failed() const { return impl_->failed; }
std::size_t TextWriter::BlockRoom() const { return impl_->BlockRoom(); }
void TextWriter::AppendLineBytes(const char* bytes, std::size_t size) { impl_->AppendLineBytes(bytes, size); }

}  // namespace dovetrax
