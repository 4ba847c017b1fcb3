// Tells the program that started vek which name a decoded file lies under:
// where the environment variable DOVETRAX_REPORT_FD names a descriptor that
// is a pipe, the name is written there as it is on disk, followed by a line
// feed (restored names hold no control characters). Anything else (no such
// variable, no pipe) is left alone. A decoding or check that found damaged
// lines reports each run of them there as "damaged FIRST-LAST".
#pragma once

#include <string>
#include <vector>

#include "vek/damage_report.h"
#include "vek/text_totals.h"

namespace dovetrax::vek {

void ReportRestoredName(const std::string& name);
void ReportDamagedLines(const std::vector<LineRange>& ranges);
// After an encoding: the size, CR count and checksum of the text written,
// as TextTotalsLine gives them, so that the program that started vek need
// not read the text for them again.
void ReportTextTotals(const TextTotals& totals);

}  // namespace dovetrax::vek
