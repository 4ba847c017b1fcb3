// RawReader: the bytes of a regular file, read into the caller's buffer.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/descriptor_io.h"
#include "platform/files/file_open.h"
#include "platform/files/text_file.h"

namespace dovetrax {

RawReader::RawReader() = default;
RawReader::~RawReader() { Close(); }

bool RawReader::Open(const ShortText& name) {
  // A reader can be opened again: the earlier descriptor is released first, and size_ is 0 should
  // this open fail.
  Close();
  struct stat info;
  fd_ = OpenRegularFileForReading(name.str(), &info);
  if (fd_ < 0) return false;
  // The size as it was at opening; later growth of the file does not show in Size.
  size_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

std::uint64_t RawReader::Size() const { return size_; }

long RawReader::Read(char* buffer, std::size_t capacity) {
  if (fd_ < 0) return -1;
  return ReadSome(fd_, buffer, capacity);
}

bool RawReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  return fd_ >= 0 && ReadAllAt(fd_, buffer, size, offset);
}

bool RawReader::Rewind() { return fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }

void RawReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Forgetting the number keeps a second Close, or the destructor, from closing a descriptor
  // reused elsewhere.
  fd_ = -1;
  size_ = 0;
}

}  // namespace dovetrax
