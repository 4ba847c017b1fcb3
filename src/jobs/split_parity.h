// The parity step of a split: before the data parts are cut, the bodies
// they will hold are read from NAME.VEK for the longest, which fixes the
// layout; while they are cut, a helper thread reads them again for the
// parity of the first pass; after the last data part the parity parts are
// written: NAME.!P1 ... NAME.!PM, or appended to NAME.BLK in block mode. A
// set whose parity needs more than the memory budget is made in passes over
// the parity parts, each pass after the first reading NAME.VEK once more
// (it stays open when its name goes).
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "jobs/job_run.h"
#include "parity/parity_encoder.h"
#include "parity/parity_layout.h"
#include "platform/files/text_file.h"
#include "text/short_text.h"

namespace dovetrax {

// The smallest K that parity parts fit.
inline constexpr std::uint32_t kSmallestParityK = 4;

// What the helper thread's reading of the bodies came to.
struct EncodedBodies {
  std::optional<std::uint32_t> bodies;  // their number; nothing after a read error
  bool out_of_memory = false;
};

struct SplitParity {
  SplitParity() = default;
  SplitParity(const SplitParity&) = delete;
  SplitParity& operator=(const SplitParity&) = delete;
  // The helper thread uses `encoder` and `reader`: it is waited for here,
  // before any member goes, whatever their order below.
  ~SplitParity();

  ParityLayout layout;
  ParityFraming framing;
  std::uint32_t lines_per_part = 0;
  std::uint32_t data_parts = 0;
  // Runs of parity part numbers, one per pass; the first is made by the
  // helper thread while the data parts are cut.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> passes;
  // NAME.VEK, opened before the cut lets its name go.
  std::unique_ptr<RawReader> reader;
  std::unique_ptr<ParityEncoder> encoder;
  std::future<EncodedBodies> encoding;
};

enum class ParityOutcome { kReady, kUnreadable, kDoesNotFit, kOutOfMemory };

// The number of bodies of `lines_per_part` lines in the text file and the
// length of the longest, read on a helper thread while the scan runs;
// nothing when the file cannot be read.
using LongestBody = std::future<std::optional<std::pair<std::uint32_t, std::uint64_t>>>;
LongestBody StartLongestBody(const ShortText& text_file, std::uint32_t lines_per_part);

// Chooses the layout for the bodies, which must come to `data_parts`, and
// starts making their parity. The framing's name is the source's; the
// parity parts carry it as the trailers do.
ParityOutcome PrepareSplitParity(LongestBody& longest, const ShortText& text_file, std::uint32_t lines_per_part,
                                 std::uint32_t data_parts, std::uint32_t parity, std::uint32_t k,
                                 const ParityFraming& framing, std::optional<SplitParity>& out);

// Writes every parity part, pass by pass; false after a failure, whose
// message is shown. Waits for the parity of the helper thread first.
bool WriteSplitParity(JobRun& job, SplitParity& parity, const ShortText& stem, const ShortText& block_file,
                      const ShortText& text_file);

}  // namespace dovetrax
