// TextWriter: lines gathered in one block buffer and written out a block at
// a time. The first failed write sticks: nothing more is written, and Close
// reports it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/descriptor_io.h"
#include "platform/files/file_open.h"
#include "platform/files/scratch_file.h"
#include "platform/files/text_file.h"

namespace dovetrax {

namespace {

constexpr char kEndOfFileMark = 26;
// Only the tail of an old file is searched for an end-of-file mark.
constexpr off_t kMarkSearchLength = 128;

// Cuts the file at the first Ctrl-Z of its last 128 bytes, if there is one,
// and leaves the file offset at the (new) end, which `end_offset` is told.
bool CutAtEndOfFileMark(int fd, std::uint64_t& end_offset) {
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
  end_offset = static_cast<std::uint64_t>(end);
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
  std::uint64_t written = 0;  // bytes in the file, where the block goes
  bool failed = false;
  bool refused_link = false;

  void Flush() {
    if (used > 0 && !failed) {
      if (WriteAll(fd, buffer, used)) {
        written += used;
      } else {
        failed = true;
      }
    }
    used = 0;
  }

  // Reads `size` bytes from `offset` into `bytes`, after the block is out.
  bool ReadBack(std::uint64_t offset, char* bytes, std::size_t size) {
    Flush();
    if (failed) return false;
    while (size > 0) {
      const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      bytes += got;
      offset += static_cast<std::uint64_t>(got);
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  bool WriteLine(std::string_view line) {
    if (fd < 0 || failed) return false;
    const std::size_t length = line.size() + 2;
    if (used + length > kTextBlockSize) Flush();
    if (failed) return false;
    if (length > kTextBlockSize) {
      // Longer than a block: written straight from the caller's text.
      if (!WriteAll(fd, line.data(), line.size()) || !WriteAll(fd, "\r\n", 2)) failed = true;
      written += length;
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

  // `at`: the file offset the descriptor stands at, where writing goes on.
  bool Start(int opened, std::uint64_t at = 0) {
    refused_link = opened < 0 && errno == ELOOP;
    Close();
    failed = false;
    used = 0;
    fd = opened;
    written = at;
    return fd >= 0;
  }
};

TextWriter::TextWriter() : impl_(std::make_unique<Impl>()) {}
TextWriter::~TextWriter() { impl_->Close(); }

// Open for reading too, so that regions written can be read back.
bool TextWriter::Create(const ShortText& name) {
  return impl_->Start(OpenFileForWriting(name.str(), O_RDWR, O_CREAT | O_TRUNC));
}

bool TextWriter::CreateScratch() { return impl_->Start(CreateScratchFile()); }

bool TextWriter::CreateResolved(const std::string& path) { return impl_->Start(CreateResolvedForWriting(path)); }

bool TextWriter::OpenAppend(const ShortText& name) {
  int fd = OpenFileForWriting(name.str(), O_RDWR, O_CREAT);
  std::uint64_t end = 0;
  if (fd >= 0 && !CutAtEndOfFileMark(fd, end)) {
    ::close(fd);
    fd = -1;
    errno = EIO;
  }
  return impl_->Start(fd, end);
}

bool TextWriter::is_open() const { return impl_->fd >= 0; }
bool TextWriter::refused_link() const { return impl_->refused_link; }
bool TextWriter::WriteLine(std::string_view line) { return impl_->WriteLine(line); }
bool TextWriter::Close() { return impl_->Close(); }
bool TextWriter::failed() const { return impl_->failed; }
std::size_t TextWriter::BlockRoom() const { return impl_->BlockRoom(); }
void TextWriter::AppendLineBytes(const char* bytes, std::size_t size) { impl_->AppendLineBytes(bytes, size); }

std::uint64_t TextWriter::Offset() const { return impl_->written + impl_->used; }

bool TextWriter::CutBack(std::uint64_t offset) {
  Impl& w = *impl_;
  if (w.fd < 0) return false;
  w.Flush();
  if (w.failed) return false;
  if (offset > w.written || ::ftruncate(w.fd, static_cast<off_t>(offset)) != 0 ||
      ::lseek(w.fd, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
    w.failed = true;
    return false;
  }
  w.written = offset;
  return true;
}

// Through the receiving writer's block: read into it, then written out.
bool TextWriter::CopyRegion(std::uint64_t offset, std::uint64_t size, TextWriter& to) {
  Impl& from = *impl_;
  Impl& out = *to.impl_;
  if (from.fd < 0 || out.fd < 0 || &from == &out) return false;
  while (size > 0) {
    out.Flush();
    if (out.failed) return false;
    const std::size_t piece = size < kTextBlockSize ? static_cast<std::size_t>(size) : kTextBlockSize;
    if (!from.ReadBack(offset, out.buffer, piece)) {
      from.failed = true;
      return false;
    }
    out.used = piece;
    offset += piece;
    size -= piece;
  }
  return true;
}

bool TextWriter::ReadRegion(std::uint64_t offset, char* bytes, std::size_t size) {
  return impl_->fd >= 0 && impl_->ReadBack(offset, bytes, size);
}

bool TextWriter::SameRegion(std::uint64_t offset, TextWriter& other, std::uint64_t other_offset,
                            std::uint64_t size) {
  std::vector<char> mine(kTextBlockSize);
  std::vector<char> theirs(kTextBlockSize);
  while (size > 0) {
    const std::size_t piece = size < kTextBlockSize ? static_cast<std::size_t>(size) : kTextBlockSize;
    if (!impl_->ReadBack(offset, mine.data(), piece) || !other.impl_->ReadBack(other_offset, theirs.data(), piece) ||
        std::memcmp(mine.data(), theirs.data(), piece) != 0) {
      return false;
    }
    offset += piece;
    other_offset += piece;
    size -= piece;
  }
  return true;
}

}  // namespace dovetrax
