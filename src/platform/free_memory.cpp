// MemAvailable of /proc/meminfo.
#include "platform/free_memory.h"

#include <cinttypes>
#include <cstdio>

namespace dovetrax {

// Scans /proc/meminfo line by line and stops at the first MemAvailable entry; a file that cannot
// be opened or holds no such line gives 0.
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
