// One pass over a file: its 16-bit byte sum, its count of CR bytes and its
// size, shown in the status window as they are found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "jobs/job_report.h"
#include "jobs/job_state.h"
#include "platform/console.h"
#include "text/short_text.h"
#include "vek/text_totals.h"

namespace dovetrax {

// The scan reads the file in blocks of this size: large enough that a read
// costs little beside the pass over its bytes, small enough that the block
// stays in the processor's cache between the read and the pass.
inline constexpr std::size_t kScanBlockSize = 256 * 1024;

// The byte sum takes the widest lanes the processor has (32 bytes with
// AVX2, else 16 with SSE2). `true` keeps it to the 16-byte lanes, so that a
// test runs their pass on any processor; `false` gives the widest back.
void KeepScanToSixteenByteLanes(bool keep);

// Sets the line counter, the file size text and the checksum text of the
// job record; false (and the record untouched) when the file cannot be
// opened or a read fails. The running count goes to the report's Line
// number, the totals to its Total lines and Checksum.
bool ScanFile(JobReport& report, JobState& state, const ShortText& name);

// The same scan, which also tells how many lines the file gives when it is
// read line by line (text_file.h): known when the file holds no byte 26,
// nothing otherwise. `text_lines` is set only when the scan succeeds.
bool ScanFile(JobReport& report, JobState& state, const ShortText& name,
              std::optional<std::uint64_t>& text_lines);

// The same record and fields from totals already known of the file (vek
// tells them of the text it wrote, a recover gathers them part by part),
// without a pass over it: only its size and its last two bytes are looked
// at. False (and nothing shown) when the file is not what the totals say
// (another size, a byte 26 in it) or cannot be opened: it is then
// scanned.
bool TakeTextTotals(JobReport& report, JobState& state, const ShortText& name, const vek::TextTotals& totals,
                    std::optional<std::uint64_t>& text_lines);

}  // namespace dovetrax
