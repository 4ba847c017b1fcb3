// Scratch files: O_TMPFILE in the current directory, or, where the file
// system has no unnamed files, a named one removed at once.
#include "platform/files/scratch_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_open.h"

namespace dovetrax {

int OpenReadDescriptor(const ShortText& name) { return OpenRegularFileForReading(name.str()); }

int CreateScratchFile() {
  int fd;
  do {
    fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  char pattern[] = "./.dovetrax-scratch-XXXXXX";
  fd = ::mkostemp(pattern, O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern);
  return fd;
}

bool RewindDescriptor(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }

void CloseDescriptor(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace dovetrax
