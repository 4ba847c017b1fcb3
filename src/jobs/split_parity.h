// The parity step of a split: before the data parts are cut, the bodies
// they will hold are read from NAME.VEK for the longest, which fixes the
// layout; while they are cut, a helper thread reads them again for the
// parity; after the last data part the parity parts are written: NAME.!P1
// ... NAME.!PM, or appended to NAME.BLK in block mode.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "jobs/job_run.h"
#include "parity/parity_encoder.h"
#include "parity/parity_layout.h"
#include "text/short_text.h"

namespace dovetrax {

// The smallest K that parity parts fit.
inline constexpr std::uint32_t kSmallestParityK = 4;

struct SplitParity {
  ParityLayout layout;
  ParityFraming framing;
  std::unique_ptr<ParityEncoder> encoder;
  // The parity is made on a helper thread while the data parts are cut,
  // from NAME.VEK opened before the cut lets its name go; the number of
  // bodies it read, or nothing after a read error.
  std::future<std::optional<std::uint32_t>> encoding;
  std::uint32_t data_parts = 0;
};

enum class ParityOutcome { kReady, kUnreadable, kDoesNotFit };

// The number of bodies of `lines_per_part` lines in the text file and the
// length of the longest, read on a helper thread while the scan runs;
// nothing when the file cannot be read.
using LongestBody = std::future<std::optional<std::pair<std::uint32_t, std::uint64_t>>>;
LongestBody StartLongestBody(const ShortText& text_file, std::uint32_t lines_per_part);

// Chooses the layout for the bodies, which must come to `data_parts`, and
// starts making their parity.
ParityOutcome PrepareSplitParity(LongestBody& longest, const ShortText& text_file, std::uint32_t lines_per_part,
                                 std::uint32_t data_parts, std::uint32_t parity, std::uint32_t k,
                                 const ParityFraming& framing, std::optional<SplitParity>& out);

// Writes every parity part; false after a failure, whose message is shown.
// Waits for the parity of the helper thread first.
bool WriteSplitParity(JobRun& job, SplitParity& parity, const ShortText& stem, const ShortText& block_file,
                      const ShortText& text_file);

}  // namespace dovetrax
