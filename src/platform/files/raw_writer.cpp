// Raw writes; see raw_writer.h.
#include "platform/files/raw_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/descriptor_io.h"

namespace dovetrax {

RawWriter::~RawWriter() { Close(); }

bool RawWriter::Open(const std::string& path, int flags) {
  Close();
  // Cleared after Close, which may itself set it for the previous file.
  failed_ = false;
  do {
    // O_NOFOLLOW refuses a link as the last part of the path. O_NONBLOCK keeps the open from
    // waiting on a FIFO that has no reader; the open fails instead.
    fd_ = ::open(path.c_str(), flags | O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd_ < 0 && errno == EINTR);
  // A file the open created is a regular file; one it found may be
  // anything.
  struct stat info {};
  if (fd_ >= 0 && (flags & O_CREAT) == 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
  return fd_ >= 0;
}

bool RawWriter::CreateNew(const std::string& path) { return Open(path, O_CREAT | O_EXCL); }

bool RawWriter::OpenAppend(const std::string& path) { return Open(path, O_APPEND); }

bool RawWriter::OpenExisting(const std::string& path) { return Open(path, 0); }

bool RawWriter::Write(const void* bytes, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  // The failure sticks, because part of the bytes may already be in the file and a later write
  // would follow a gap.
  if (!WriteAll(fd_, bytes, size)) failed_ = true;
  return !failed_;
}

bool RawWriter::WriteAt(std::uint64_t offset, const void* bytes, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAllAt(fd_, bytes, size, offset)) failed_ = true;
  return !failed_;
}

bool RawWriter::Close() {
  if (fd_ < 0) return !failed_;
  // Linux has released the descriptor even when close reports EINTR, so it is neither retried nor
  // counted as a failure.
  if (::close(fd_) != 0 && errno != EINTR) failed_ = true;
  fd_ = -1;
  return !failed_;
}

}  // namespace dovetrax
