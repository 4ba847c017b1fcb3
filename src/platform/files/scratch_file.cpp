// Scratch files: O_TMPFILE in the current directory, or, where the file
// system has no unnamed files, a named one removed at once.
#include "platform/files/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/file_open.h"
#include "platform/files/temporary_file.h"

namespace dovetrax {

int OpenReadDescriptor(const ShortText& name) { return OpenRegularFileForReading(name.str()); }

int CreateScratchFile() {
  const int fd = OpenUnnamedFile(0600);
  if (fd >= 0 || !NoUnnamedFiles(errno)) return fd;
  std::string name;
  const int named = CreateNamedTemporary("dovetrax-scratch", 0600, name);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

bool RewindDescriptor(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }

bool PositionDescriptor(int fd, std::uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

int DuplicateDescriptor(int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace dovetrax
