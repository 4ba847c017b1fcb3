// flock on a job's text file; see file_lock.h.
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/dos_names.h"

namespace dovetrax {

namespace {

// A name that another job deletes or replaces between the open and the
// lock is opened again, this many times at most.
constexpr int kAttempts = 8;

}  // namespace

FileLock::Outcome FileLock::Lock(const ShortText& name) {
  Release();
  name_ = name;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string path = ResolveName(name.view());
    int fd;
    bool created = false;
    do {
      fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) errno = EINTR;  // made by another job meanwhile: open it
      }
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Outcome::kFailed;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return Outcome::kFailed;
    }
    if (created) NoteCreated(path);
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      return Outcome::kBusy;
    }
    // A file system without locks still lets the job run alone.
    fd_ = fd;
    created_ = created;
    if (StillNamed()) return Outcome::kLocked;
    ::close(fd_);
    fd_ = -1;
  }
  return Outcome::kBusy;
}

bool FileLock::StillNamed() const {
  struct stat held {};
  struct stat named {};
  return fd_ >= 0 && ::fstat(fd_, &held) == 0 && held.st_nlink > 0 &&
         ::lstat(ResolveName(name_.view()).c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

namespace {
constexpr time_t kClearedMark = 1;
}  // namespace

bool FileLock::Clear() {
  const timespec mark[2] = {{kClearedMark, 0}, {kClearedMark, 0}};
  return fd_ >= 0 && ::ftruncate(fd_, 0) == 0 && ::futimens(fd_, mark) == 0;
}

bool FileLock::Untouched() const {
  struct stat held {};
  return StillNamed() && ::fstat(fd_, &held) == 0 && held.st_size == 0 && held.st_mtim.tv_sec == kClearedMark &&
         held.st_mtim.tv_nsec == 0;
}

void FileLock::DeleteIfHeld() {
  if (StillNamed()) ::unlink(ResolveName(name_.view()).c_str());
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  created_ = false;
}

}  // namespace dovetrax
