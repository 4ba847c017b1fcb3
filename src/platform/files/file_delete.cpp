#include "platform/files/file_delete.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files/dos_names.h"

namespace dovetrax {

namespace {

// False when no thread can be had.
bool CloseOnHelper(int fd) {
  try {
    std::thread([fd] { ::close(fd); }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

// A name that names nothing counts as gone; a directory is never removed.
bool DeleteFile(const ShortText& name) {
  if (name.empty()) return false;
  const std::string path = ResolveName(name.view());
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// The file is opened before its name goes, so the last close, which gives
// the blocks back (a long one for a file of gigabytes after writeback), is
// the helper's. Where the open fails the unlink alone is done.
bool DeleteFileInBackground(const ShortText& name) {
  if (name.empty()) return false;
  const std::string path = ResolveName(name.view());
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  const bool gone = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  if (fd < 0) return gone;
  if (!gone || !CloseOnHelper(fd)) ::close(fd);
  return gone;
}

}  // namespace dovetrax
