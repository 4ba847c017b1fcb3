// The restored name for the program that started vek; see restored_report.h.
#include "vek/restored_report.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/files/descriptor_io.h"

namespace dovetrax::vek {

namespace {

// Each report is built as whole lines and goes through Report, which writes only when the
// environment variable is entirely a non-negative decimal number and that descriptor is a FIFO;
// otherwise it returns silently, and the result of the write is not passed on.
void Report(const std::string& text) {
  const char* value = std::getenv("DOVETRAX_REPORT_FD");
  if (value == nullptr) return;
  int fd = -1;
  const char* end = value + std::strlen(value);
  if (std::from_chars(value, end, fd).ptr != end || fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  WriteAll(fd, text.data(), text.size());
}

}  // namespace

void ReportRestoredName(const std::string& name) { Report(name + "\n"); }

void ReportTextTotals(const TextTotals& totals) { Report(TextTotalsLine(totals)); }

void ReportDamagedLines(const std::vector<LineRange>& ranges) {
  std::string text;
  for (const LineRange& range : ranges) {
    // A run with equal ends still gets both, as in "damaged 7-7".
    text += "damaged " + std::to_string(range.first) + "-" + std::to_string(range.last) + "\n";
  }
  Report(text);
}

}  // namespace dovetrax::vek
