// Tells the program that started vek which name a decoded file lies under:
// where the environment variable DOVETRAX_REPORT_FD names a descriptor that
// is a pipe, the name is written there as it is on disk, followed by a line
// feed (restored names hold no control characters). Anything else (no such
// variable, no pipe) is left alone.
#pragma once

#include <string>

namespace dovetrax::vek {

void ReportRestoredName(const std::string& name);

}  // namespace dovetrax::vek
