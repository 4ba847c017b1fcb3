/*
 * Loops over the plain system calls, which may move fewer bytes than asked: each pass steps past
 * what was moved and goes on with the rest. ReadSome alone returns after one successful read, and
 * CopyToEnd pairs it with WriteAll.
 */
#include "platform/files/descriptor_io.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace dovetrax {

bool WriteAll(int fd, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = ::write(fd, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    // A write of nothing sets no errno, so one is supplied here; going round again could loop for
    // ever.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

long ReadSome(int fd, char* buffer, std::size_t capacity) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, capacity);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

// Reads at explicit offsets, so the descriptor's own position stays put.
bool ReadAllAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before `size` bytes; errno is then not set, and the buffer may be
    // partly filled.
    if (got <= 0) return false;
    buffer += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAllAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t wrote = ::pwrite(fd, next, size, static_cast<off_t>(offset));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    next += wrote;
    offset += static_cast<std::uint64_t>(wrote);
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool CopyToEnd(int in, int out) {
  std::vector<char> buffer(1 << 16);
  while (true) {
    const long got = ReadSome(in, buffer.data(), buffer.size());
    if (got < 0) return false;
    // Zero is the end of the input, the one successful way out.
    if (got == 0) return true;
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace dovetrax
