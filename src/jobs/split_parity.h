// The parity step of a split: before the data parts are cut, the bodies
// they will hold are read from NAME.VEK twice (once for the longest, once
// for the parity), and after the last data part the parity parts are
// written: NAME.!P1 ... NAME.!PM, or appended to NAME.BLK in block mode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "jobs/job_context.h"
#include "jobs/parity_encoder.h"
#include "jobs/parity_layout.h"
#include "text/short_text.h"

namespace dovetrax {

// The smallest K that parity parts fit.
inline constexpr std::uint32_t kSmallestParityK = 4;

struct SplitParity {
  ParityLayout layout;
  ParityFraming framing;
  std::unique_ptr<ParityEncoder> encoder;
};

enum class ParityOutcome { kReady, kUnreadable, kDoesNotFit };

// Makes the parity of the text file's bodies of `lines_per_part` lines,
// which must come to `data_parts` bodies.
ParityOutcome PrepareSplitParity(const ShortText& text_file, std::uint32_t lines_per_part, std::uint32_t data_parts,
                                 std::uint32_t parity, std::uint32_t k, const ParityFraming& framing,
                                 std::optional<SplitParity>& out);

// Writes every parity part; false after a failure, whose message is shown.
bool WriteSplitParity(JobRun& job, const SplitParity& parity, const ShortText& stem,
                      const ShortText& block_file);

}  // namespace dovetrax
