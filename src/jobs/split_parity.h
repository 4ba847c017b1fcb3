// The parity step of a split. Before the data parts are cut, the layout is
// told from the first body (the others of a VEK text are full lines), for
// the number of parity parts the split writes; while they are cut, a helper
// thread measures every body from NAME.VEK, fixes the layout by the
// longest, and makes the parity of the first pass; after the last data part
// the parity parts are written: NAME.!P1 ... NAME.!PM, or appended to
// NAME.BLK in block mode. A set whose parity needs more than the memory
// budget is made in passes over the parity parts, each pass after the first
// reading NAME.VEK once more (it stays open when its name goes).
//
// Where the cut follows the converter, the parity of the first groups, as
// many as kParityBesideTheCut holds, is made from the bodies as they are
// cut; the parity parts are written beside the trailers
// (parity_part_writer.h), every other group made then from NAME.VEK, and
// told after the last data part.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "jobs/job_run.h"
#include "jobs/parity_part_writer.h"
#include "parity/parity_encoder.h"
#include "parity/parity_layout.h"
#include "platform/files/folder_names.h"
#include "platform/files/text_file.h"
#include "text/short_text.h"

namespace dovetrax {

// The smallest K that parity parts fit.
inline constexpr std::uint32_t kSmallestParityK = 4;

// The parity a followed cut holds while it cuts, at most; the groups past
// it are made after the cut, a few at a time.
inline constexpr std::uint64_t kParityBesideTheCut = std::uint64_t{2} << 20;

enum class ParityOutcome { kReady, kUnreadable, kDoesNotFit, kOutOfMemory };

// What the helper thread's reading of the bodies came to.
struct EncodedBodies {
  ParityOutcome outcome = ParityOutcome::kReady;
  std::optional<std::uint32_t> bodies;  // their number, as the encoder read them
};

struct SplitParity {
  SplitParity() = default;
  SplitParity(const SplitParity&) = delete;
  SplitParity& operator=(const SplitParity&) = delete;
  // The helper thread uses what this holds: it is waited for here, before
  // any member goes, whatever their order below.
  ~SplitParity();

  ParityFraming framing;
  std::uint32_t lines_per_part = 0;
  std::uint32_t data_parts = 0;
  std::uint32_t parity = 0;
  std::uint32_t k = 0;
  // The layout as the first body tells it, for the number of parity parts
  // before the cut; the same as `layout` for a text of the converter.
  ParityLayout estimated;
  // Set by the helper thread, and read only once `encoding` is ready: the
  // layout by the longest body, runs of parity part numbers (one a pass,
  // the first made by the helper thread while the data parts are cut), and
  // the first pass's encoder.
  ParityLayout layout;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> passes;
  std::unique_ptr<ParityEncoder> encoder;
  // NAME.VEK, opened before the cut lets its name go.
  std::unique_ptr<RawReader> reader;
  std::future<EncodedBodies> encoding;
  // Of a followed cut: where the body of data part i begins (i = N + 1:
  // the text's end), and the writer of the parity parts, which uses what
  // is above and goes first.
  std::function<std::uint64_t(std::uint32_t)> body_start;
  std::unique_ptr<ParityPartWriter> writer;
};

// Tells the layout from the first body of the `data_parts` bodies and
// starts measuring and encoding them. The framing's name is the source's;
// the parity parts carry it as the trailers do.
ParityOutcome PrepareSplitParity(const ShortText& text_file, std::uint32_t lines_per_part, std::uint32_t data_parts,
                                 std::uint32_t parity, std::uint32_t k, const ParityFraming& framing,
                                 std::optional<SplitParity>& out);

// The same for a split whose cut follows the converter (followed_cut.h):
// the layout is told from the longest body, which the text's layout gives
// before it is written (as does `body_start`), and the encoder of the
// groups made beside the cut (none when not even one group fits in
// kParityBesideTheCut) is made for the cut to feed as it cuts. The
// framing's checksum is a stand-in until FollowedParityFed.
ParityOutcome PrepareFollowedParity(std::uint32_t lines_per_part, std::uint32_t data_parts, std::uint32_t parity,
                                    std::uint32_t k, std::uint64_t longest_body, const ParityFraming& framing,
                                    std::function<std::uint64_t(std::uint32_t)> body_start,
                                    std::optional<SplitParity>& out);
// Once the cut has fed every body: the parity takes the framing with the
// text's checksum (kDoesNotFit when the layout would then be another, or
// the bodies fed are not those of the layout), and NAME.VEK is opened for
// the groups made after the cut.
ParityOutcome FollowedParityFed(SplitParity& parity, const ShortText& text_file, const ParityFraming& framing);
// Starts writing the parity parts of a followed cut, once no part name
// holds another file's part; their names are spelled as they resolve in
// `folder`, the folder as the job read it, which outlives the writer.
ParityOutcome StartFollowedParityParts(SplitParity& parity, const ShortText& stem, const FolderNames& folder);
// Tells each parity part of a followed cut, in order, once it is written;
// false after a failure, whose message is shown.
bool TellFollowedParity(JobRun& job, SplitParity& parity, const ShortText& stem, const ShortText& text_file);

// Writes every parity part, pass by pass; false after a failure, whose
// message is shown. Waits for the parity of the helper thread first.
bool WriteSplitParity(JobRun& job, SplitParity& parity, const ShortText& stem, const ShortText& block_file,
                      const ShortText& text_file);

}  // namespace dovetrax
