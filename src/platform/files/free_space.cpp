// Free space in kilobytes and in 64 bits, so that a large disk never shows
// negative.
#include "platform/files/free_space.h"

#include <sys/statvfs.h>

#include <limits>

namespace dovetrax {

std::int64_t FreeDiskKilobytes() {
  struct statvfs info;
  if (::statvfs(".", &info) != 0) return 0;
  // Blocks times block size, divided so that the product cannot overflow.
  const std::uint64_t blocks = info.f_bavail;
  const std::uint64_t block_size = info.f_frsize;
  const std::uint64_t kilobytes = blocks / 1024 * block_size + blocks % 1024 * block_size / 1024;
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(kilobytes > kMost ? kMost : kilobytes);
}

}  // namespace dovetrax
