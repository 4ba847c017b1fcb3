// RegionFile: positioned reads and writes, each retried after a signal.
#include "platform/files/region_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/file_open.h"
#include "platform/files/scratch_file.h"

namespace dovetrax {

namespace {

// What one copy or comparison moves at a time.
constexpr std::size_t kRegionBlock = 256 * 1024;

bool WriteAllAt(int fd, const char* bytes, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
    offset += static_cast<std::uint64_t>(written);
  }
  return true;
}

}  // namespace

RegionFile::RegionFile() = default;
RegionFile::~RegionFile() { Close(); }

bool RegionFile::Start(int fd) {
  Close();
  fd_ = fd;
  size_ = 0;
  failed_ = fd < 0;
  return fd >= 0;
}

// A file that is already empty (as the one a job's lock has just made) is
// not cut: a file cut to nothing is taken by some file systems for one
// being replaced, and its close then writes all that was put in it out to
// the disk before it returns.
bool RegionFile::Create(const ShortText& name) {
  const int fd = OpenFileForWriting(name.str(), O_RDWR, O_CREAT);
  struct stat info;
  if (fd >= 0 && (::fstat(fd, &info) != 0 || (info.st_size != 0 && ::ftruncate(fd, 0) != 0))) {
    ::close(fd);
    return Start(-1);
  }
  return Start(fd);
}

bool RegionFile::CreateScratch() { return Start(CreateScratchFile()); }

char* RegionFile::Buffer() {
  if (!buffer_) buffer_.reset(new char[kRegionBlock]);
  return buffer_.get();
}

bool RegionFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAllAt(fd_, bytes.data(), bytes.size(), offset)) {
    failed_ = true;
    return false;
  }
  size_ = std::max(size_, offset + bytes.size());
  return true;
}

bool RegionFile::Append(std::string_view bytes, std::uint64_t& at) {
  at = size_;
  return WriteAt(size_, bytes);
}

bool RegionFile::ReadAt(std::uint64_t offset, char* bytes, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  while (size > 0) {
    const ssize_t got = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failed_ = true;
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool RegionFile::CopyTo(std::uint64_t offset, std::uint64_t size, RegionFile& to, std::uint64_t to_offset) {
  char* const buffer = Buffer();
  while (size > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, kRegionBlock));
    if (!ReadAt(offset, buffer, piece) || !to.WriteAt(to_offset, std::string_view(buffer, piece))) return false;
    offset += piece;
    to_offset += piece;
    size -= piece;
  }
  return true;
}

bool RegionFile::Holds(std::uint64_t offset, std::string_view bytes) {
  char* const buffer = Buffer();
  while (!bytes.empty()) {
    const std::size_t piece = std::min(bytes.size(), kRegionBlock);
    if (!ReadAt(offset, buffer, piece) || std::memcmp(buffer, bytes.data(), piece) != 0) return false;
    offset += piece;
    bytes.remove_prefix(piece);
  }
  return true;
}

// Rare (a second copy too long to be held in memory), so its own buffer:
// `other` may be this file, whose buffer Holds uses.
bool RegionFile::SameAs(std::uint64_t offset, RegionFile& other, std::uint64_t other_offset, std::uint64_t size) {
  const std::unique_ptr<char[]> mine(new char[kRegionBlock]);
  while (size > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, kRegionBlock));
    if (!ReadAt(offset, mine.get(), piece) || !other.Holds(other_offset, std::string_view(mine.get(), piece))) {
      return false;
    }
    offset += piece;
    other_offset += piece;
    size -= piece;
  }
  return true;
}

bool RegionFile::Truncate(std::uint64_t size) {
  if (fd_ < 0 || failed_) return false;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    failed_ = true;
    return false;
  }
  size_ = size;
  return true;
}

bool RegionFile::Close() {
  if (fd_ < 0) return !failed_;
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

}  // namespace dovetrax
