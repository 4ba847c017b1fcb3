// POSIX file operations of vek; see file_io.h.
#include "vek/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/descriptor_io.h"
#include "platform/files/temporary_file.h"
#include "vek/text_handover.h"

namespace dovetrax::vek {

namespace {

constexpr std::size_t kCompareBlock = 256 * 1024;
constexpr int kTempAttempts = 64;

Existing FromStat(const struct stat& info) {
  Existing existing;
  existing.exists = true;
  existing.regular = S_ISREG(info.st_mode);
  existing.size = static_cast<std::uint64_t>(info.st_size);
  existing.device = static_cast<std::uint64_t>(info.st_dev);
  existing.inode = static_cast<std::uint64_t>(info.st_ino);
  return existing;
}

// Compares two open files from their current offsets to their ends.
Sameness CompareContents(int a, int b, int& error) {
  std::vector<std::uint8_t> left(kCompareBlock);
  std::vector<std::uint8_t> right(kCompareBlock);
  for (;;) {
    const long l = ReadFull(a, left.data(), left.size(), error);
    const long r = l < 0 ? -1 : ReadFull(b, right.data(), right.size(), error);
    if (l < 0 || r < 0) return Sameness::kFailed;
    if (l != r || std::memcmp(left.data(), right.data(), static_cast<std::size_t>(l)) != 0) {
      return Sameness::kDifferent;
    }
    if (l < static_cast<long>(left.size())) return Sameness::kSame;
  }
}

// The named temporary that a signal removes before it ends vek: its name
// in a fixed buffer, since a signal handler may not allocate.
char removal_name[64];
volatile std::sig_atomic_t removal_armed = 0;

void RemoveAndEnd(int signal) {
  if (removal_armed != 0) unlink(removal_name);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

// Installs the removal on SIGINT, SIGTERM and SIGHUP, except where a
// signal is ignored (vek started with nohup keeps running on a hang-up).
void InstallRemoval() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction removal {};
    removal.sa_handler = RemoveAndEnd;
    sigemptyset(&removal.sa_mask);
    sigaction(signal, &removal, nullptr);
  }
}

void ArmRemoval(const std::string& name) {
  InstallRemoval();
  removal_armed = 0;
  std::snprintf(removal_name, sizeof removal_name, "%s", name.c_str());
  removal_armed = 1;
}

void DisarmRemoval() { removal_armed = 0; }

// The text file the starting program hands over (text_handover.h), open
// for reading and writing; -1 when none is named or it is not an unnamed,
// empty regular file of the current directory's file system.
int HandedTextFile() {
  const char* path = std::getenv(kTextFileVariable);
  if (path == nullptr || *path == '\0') return -1;
  const int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat file {};
  struct stat here {};
  if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 0 && file.st_size == 0 &&
      stat(".", &here) == 0 && here.st_dev == file.st_dev) {
    return fd;
  }
  close(fd);
  return -1;
}

}  // namespace

int OpenForReading(const std::string& path, int& error) {
  // Non-blocking, so that naming a pipe cannot hang the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) error = errno;
  return fd;
}

void CloseFile(int fd) { close(fd); }

bool BeginsWith(int fd, std::string_view prefix) {
  std::string start(prefix.size(), '\0');
  std::size_t done = 0;
  while (done < start.size()) {
    const ssize_t n = pread(fd, start.data() + done, start.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return start == prefix;
}

long ReadFull(int fd, std::uint8_t* data, std::size_t size, int& error) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, data + done, size - done);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

bool WriteAllAt(int fd, const std::uint8_t* data, std::size_t size, long offset, int& error) {
  if (dovetrax::WriteAllAt(fd, data, size, static_cast<std::uint64_t>(offset))) return true;
  error = errno;
  return false;
}

TempFile::~TempFile() { Discard(); }

void TempFile::Discard() {
  if (!name_.empty()) {
    DisarmRemoval();
    unlink(name_.c_str());
    name_.clear();
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool TempFile::CreateText(int& error) {
  const int handed = HandedTextFile();
  if (handed < 0) return Create(error);
  fd_ = handed;
  return true;
}

bool TempFile::Create(int& error) {
  const int fd = OpenUnnamedFile(0666);
  if (fd >= 0) {
    fd_ = fd;
    return true;
  }
  if (!NoUnnamedFiles(errno)) {
    error = errno;
    return false;
  }
  return CreateNamed(error);
}

bool TempFile::CreateNamed(int& error) {
  std::string name;
  const int fd = CreateNamedTemporary("vek", 0666, name, ArmRemoval, DisarmRemoval);
  if (fd < 0) {
    error = errno;
    return false;
  }
  fd_ = fd;
  name_ = name;
  return true;
}

// The file has its real name; the descriptor is done with.
bool TempFile::Placed(int& error) {
  const int result = close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) {
    error = errno;
    return false;
  }
  return true;
}

TempFile::Placement TempFile::LinkUnnamed(const std::string& target, int& error) {
  // Through /proc any user may link an unnamed file; AT_EMPTY_PATH needs a
  // privilege, but works where /proc is not mounted.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Placement::kPlaced;
  }
  if (errno == EEXIST) return Placement::kExists;
  const int first = errno;
  if (linkat(fd_, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return Placement::kPlaced;
  if (errno == EEXIST) return Placement::kExists;
  error = first == ENOENT ? errno : first;
  return Placement::kFailed;
}

bool TempFile::PlaceReplacing(const std::string& target, int& error) {
  if (!name_.empty()) {
    if (rename(name_.c_str(), target.c_str()) != 0) {
      error = errno;
      return false;
    }
    DisarmRemoval();
    name_.clear();
    return Placed(error);
  }
  // A link cannot replace a name, so what is there goes first; a file that
  // turns up in between is removed again.
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    switch (LinkUnnamed(target, error)) {
      case Placement::kPlaced:
        return Placed(error);
      case Placement::kFailed:
        return false;
      case Placement::kExists:
        if (unlink(target.c_str()) != 0 && errno != ENOENT) {
          error = errno;
          return false;
        }
        break;
    }
  }
  error = EEXIST;
  return false;
}

TempFile::Placement TempFile::PlaceWithoutReplacing(const std::string& target, int& error) {
  if (name_.empty()) {
    const Placement placement = LinkUnnamed(target, error);
    if (placement == Placement::kPlaced && !Placed(error)) return Placement::kFailed;
    return placement;
  }
  const Placement placement = PlaceNamedWithoutReplacing(target, error);
  if (placement == Placement::kPlaced && !Placed(error)) return Placement::kFailed;
  return placement;
}

TempFile::Placement TempFile::PlaceNamedWithoutReplacing(const std::string& target, int& error) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    DisarmRemoval();
    name_.clear();
    return Placement::kPlaced;
  }
  if (errno == EEXIST) return Placement::kExists;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    error = errno;
    return Placement::kFailed;
  }
#endif
  // A second name for the file never replaces an existing one either.
  // The temporary name then goes with the destructor.
  if (link(name_.c_str(), target.c_str()) == 0) return Placement::kPlaced;
  if (errno == EEXIST) return Placement::kExists;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
    error = errno;
    return Placement::kFailed;
  }
  // A file system without links: look first, then rename.
  if (LookUp(target).exists) return Placement::kExists;
  if (rename(name_.c_str(), target.c_str()) != 0) {
    error = errno;
    return Placement::kFailed;
  }
  DisarmRemoval();
  name_.clear();
  return Placement::kPlaced;
}

Sameness CompareFiles(const std::string& name, int reference, int& error) {
  const int a = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (a < 0) {
    if (errno == ELOOP) return Sameness::kDifferent;  // a link is never taken as the file
    error = errno;
    return Sameness::kFailed;
  }
  const Existing existing = LookUp(a);
  Sameness result = Sameness::kDifferent;
  if (existing.regular && LookUp(reference).size == existing.size) {
    if (lseek(reference, 0, SEEK_SET) != 0) {
      error = errno;
      result = Sameness::kFailed;
    } else {
      result = CompareContents(a, reference, error);
    }
  }
  close(a);
  return result;
}

Existing LookUp(const std::string& name) {
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) return Existing{};
  return FromStat(info);
}

Existing LookUp(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return Existing{};
  return FromStat(info);
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace dovetrax::vek
