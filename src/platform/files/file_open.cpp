// The open, read and write calls under the file classes.
#include "platform/files/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_names.h"

namespace dovetrax {

namespace {

// Opened without blocking so that a pipe cannot hang the open; the flag is
// taken off again for the reads and writes that follow, where it matters:
// a regular file is never read or written without waiting.
int OpenWithoutWaiting(const std::string& path, int flags, bool (*acceptable)(mode_t), struct stat* found) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat own;
  struct stat& info = found ? *found : own;
  if (::fstat(fd, &info) != 0 || !acceptable(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  return fd;
}

bool IsRegular(mode_t mode) { return S_ISREG(mode); }
bool IsNotDirectory(mode_t mode) { return !S_ISDIR(mode); }

}  // namespace

// The name as given first: a file that opens under it is the one it
// resolves to, and one that opens but is no regular file (EISDIR) is that
// under any spelling.
int OpenRegularFileForReading(const std::string& name, struct stat* info) {
  if (name.empty()) return -1;
  if (TriedAsGiven(name)) {
    const int fd = OpenWithoutWaiting(name, O_RDONLY, IsRegular, info);
    if (fd >= 0 || errno == EISDIR) return fd;
  }
  return OpenWithoutWaiting(ResolveName(name), O_RDONLY, IsRegular, info);
}

int OpenFileForWriting(const std::string& name, int access, int extra_flags) {
  if (name.empty()) {
    errno = ENOENT;
    return -1;
  }
  const std::string path = ResolveName(name);
  const int fd = OpenWithoutWaiting(path, access | extra_flags | O_NOFOLLOW, IsNotDirectory, nullptr);
  if (fd >= 0 && (extra_flags & O_CREAT)) NoteCreated(path);
  return fd;
}

int CreateResolvedForWriting(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  // O_NONBLOCK changes nothing for a regular file; it keeps a pipe from
  // holding the open.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace dovetrax
