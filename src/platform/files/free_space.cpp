// Free space on the current directory's file system and available memory,
// in kilobytes and in 64 bits, so that a large disk never shows negative.
#include <sys/statvfs.h>

#include <cinttypes>
#include <cstdio>
#include <limits>

#include "platform/files/file_services.h"

namespace dovetrax {

std::int64_t FreeDiskKilobytes() {
  struct statvfs info;
  if (::statvfs(".", &info) != 0) return 0;
  // Blocks times block size, divided so that the product cannot overflow.
  const std::uint64_t blocks = info.f_bavail;
  const std::uint64_t blockSize = info.f_frsize;
  const std::uint64_t kilobytes = blocks / 1024 * blockSize + blocks % 1024 * blockSize / 1024;
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(kilobytes > kMost ? kMost : kilobytes);
}

std::int64_t FreeMemoryKilobytes() {
  std::FILE* file = std::fopen("/proc/meminfo", "r");
  if (file == nullptr) return 0;
  std::int64_t kilobytes = 0;
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::int64_t value = 0;
    if (std::sscanf(line, "MemAvailable: %" SCNd64 " kB", &value) == 1) {
      kilobytes = value;
      break;
    }
  }
  std::fclose(file);
  return kilobytes;
}

}  // namespace dovetrax
