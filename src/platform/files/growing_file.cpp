// The file another program writes while it is read; see growing_file.h.
#include "platform/files/growing_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files/descriptor_io.h"
#include "platform/files/temporary_file.h"

namespace dovetrax {

namespace {

std::string DescriptorPath(int pid, int fd) { return "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd); }

}  // namespace

GrowingFile::~GrowingFile() {
  for (const int fd : {fd_, wake_}) {
    if (fd >= 0) ::close(fd);
  }
}

bool GrowingFile::Create() {
  fd_ = OpenUnnamedFile(0666);
  if (fd_ < 0) return false;
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return wake_ >= 0;
}

GrowingFile::Waiter::Waiter(const GrowingFile& file) : file_(file) {
  watch_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // inotify watches the inode the descriptor's link leads to.
  if (watch_ >= 0 && inotify_add_watch(watch_, DescriptorPath(getpid(), file.fd_).c_str(), IN_MODIFY) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
}

GrowingFile::Waiter::~Waiter() {
  if (watch_ >= 0) ::close(watch_);
}

std::string GrowingFile::PathForOthers() const { return DescriptorPath(getpid(), fd_); }

std::optional<FileIdentity> GrowingFile::identity() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool GrowingFile::Waiter::WaitFor(std::uint64_t end) {
  if (known_ >= end) return true;
  if (watch_ < 0) return false;
  for (;;) {
    // Done is read before the size: once the writer is done the size seen
    // after it is the last.
    const bool done = file_.done_.load(std::memory_order_acquire);
    struct stat info {};
    if (fstat(file_.fd_, &info) != 0) return false;
    known_ = static_cast<std::uint64_t>(info.st_size);
    if (known_ >= end) return true;
    if (done) return false;
    // A write after the look at the size has left an event to wake on.
    pollfd waits[2] = {{watch_, POLLIN, 0}, {file_.wake_, POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 && errno != EINTR) return false;
    if ((waits[0].revents & POLLIN) != 0) {
      alignas(inotify_event) char events[4096];
      while (::read(watch_, events, sizeof events) > 0) {
      }
    }
  }
}

bool GrowingFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
  return ReadAllAt(fd_, buffer, size, offset);
}

void GrowingFile::WriterDone() {
  done_.store(true, std::memory_order_release);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

}  // namespace dovetrax
