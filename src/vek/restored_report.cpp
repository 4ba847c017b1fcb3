// The restored name for the program that started vek; see restored_report.h.
#include "vek/restored_report.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/files/descriptor_io.h"

namespace dovetrax::vek {

void ReportRestoredName(const std::string& name) {
  const char* value = std::getenv("DOVETRAX_REPORT_FD");
  if (value == nullptr) return;
  int fd = -1;
  const char* end = value + std::strlen(value);
  if (std::from_chars(value, end, fd).ptr != end || fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  const std::string line = name + "\n";
  WriteAll(fd, line.data(), line.size());
}

}  // namespace dovetrax::vek
