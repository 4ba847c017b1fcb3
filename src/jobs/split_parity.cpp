// The parity step of a split. The parity of a pass is held in memory until
// its parts are written; NAME.VEK is read once for the bodies' lengths and
// once for each pass, the first two on a helper thread while the data parts
// are cut, which are cut exactly as without parity.
#include "jobs/split_parity.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "jobs/job_messages.h"
#include "jobs/job_text_files.h"
#include "parity/parity_bodies.h"
#include "parity/parity_budget.h"
#include "parity/parity_layout_choice.h"
#include "text/decimal_text.h"
#include "vek/vek_format.h"

namespace dovetrax {

namespace {

// Rewinds first because MeasureTextBodies or an earlier pass has already read through the same
// reader. The number of bodies goes back with the outcome so that WriteSplitParity can hold it
// against data_parts. Running out of memory becomes an outcome here, so it reaches the job's
// report as a message instead of leaving through the future.
EncodedBodies Encode(RawReader& reader, std::uint32_t lines_per_part, ParityEncoder& encoder) {
  if (!reader.Rewind()) return EncodedBodies{ParityOutcome::kUnreadable, std::nullopt};
  try {
    return EncodedBodies{ParityOutcome::kReady, SplitTextBodies(reader, lines_per_part, encoder)};
  } catch (const std::bad_alloc&) {
    return EncodedBodies{ParityOutcome::kOutOfMemory, std::nullopt};
  }
}

// The helper thread's work: every body measured, the layout fixed by the
// longest, the first pass made.
EncodedBodies MeasureAndEncode(SplitParity& p) {
  const auto measured = MeasureTextBodies(*p.reader, p.lines_per_part);
  // The cut goes by data_parts, so a text that now measures to another number of bodies is treated
  // as unreadable: its parity would not match the parts.
  if (!measured || measured->first != p.data_parts) return EncodedBodies{ParityOutcome::kUnreadable, std::nullopt};
  // Checked while the length is still 64 bits wide, so the cast below cannot drop bits.
  if (measured->second > kLongestBody) return EncodedBodies{ParityOutcome::kDoesNotFit, std::nullopt};
  const auto longest = static_cast<std::uint32_t>(measured->second);
  // With the same longest body the chooser would get the same arguments as before, so the
  // estimated layout is taken over as it is. Otherwise the layout is chosen again and may have
  // another number of parity parts than `estimated`.
  if (longest == p.estimated.longest_body) {
    p.layout = p.estimated;
  } else {
    const std::optional<ParityLayout> layout = ChooseParityLayout(p.data_parts, p.parity, longest, p.k, p.framing);
    if (!layout) return EncodedBodies{ParityOutcome::kDoesNotFit, std::nullopt};
    p.layout = *layout;
  }
  try {
    // Each pass is a run of parity part numbers from `first` up to but not including `second`.
    // Only the first run's encoder is made here; WriteSplitParity makes the later ones, one at a
    // time.
    p.passes = ParityPasses(p.layout, ParityMemoryBudget());
    p.encoder = std::make_unique<ParityEncoder>(p.layout, p.passes.front().first, p.passes.front().second);
  } catch (const std::bad_alloc&) {
    return EncodedBodies{ParityOutcome::kOutOfMemory, std::nullopt};
  }
  return Encode(*p.reader, p.lines_per_part, *p.encoder);
}

// A helper thread, or the work done when it is waited for where no thread
// can be had.
template <typename Work>
auto Started(Work work) {
  // std::async throws std::system_error when it cannot start a thread. The deferred form then runs
  // the work on whichever thread first calls get() or wait() on the future, so callers need no
  // second path. `work` is passed as a copy, so it is still whole for the second try.
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, work);
  }
}

// What a split's parity is made by: the framing as the parity parts carry
// it and the layout told from the longest body (or its estimate).
struct ParitySetting {
  ParityFraming carried;
  ParityLayout layout;
  std::uint32_t lines_per_part = 0;
  std::uint32_t data_parts = 0;
  std::uint32_t parity = 0;
  std::uint32_t k = 0;
};

// Both ways of preparing parity, and the check in FollowedParityFed, choose their layout here, so
// equal inputs give equal layouts. `longest` is narrowed to 32 bits: callers compare it with
// kLongestBody first, or pass a length taken from a layout.
std::optional<ParitySetting> ChooseSetting(std::uint32_t lines_per_part, std::uint32_t data_parts,
                                           std::uint32_t parity, std::uint32_t k, std::uint64_t longest,
                                           const ParityFraming& framing) {
  ParitySetting setting{framing, {}, lines_per_part, data_parts, parity, k};
  // The carried name must be set before the layout is chosen, because the chooser is given the
  // framing that holds it. It is made from the checksum text too, so another checksum can lead to
  // another layout.
  setting.carried.main_name = TrailerCarriedName(framing.checksum_text, data_parts, framing.main_name);
  const std::optional<ParityLayout> layout =
      ChooseParityLayout(data_parts, parity, static_cast<std::uint32_t>(longest), k, setting.carried);
  if (!layout) return std::nullopt;
  setting.layout = *layout;
  return setting;
}

// The parity of the setting, in `out`; its layout the estimated one.
SplitParity& Emplace(const ParitySetting& setting, std::optional<SplitParity>& out) {
  // emplace() first destroys a SplitParity already in `out`, which waits for its helper thread.
  // Only `estimated` is filled here; `layout` is left for MeasureAndEncode or
  // PrepareFollowedParity to set.
  SplitParity& p = out.emplace();
  p.framing = setting.carried;
  p.lines_per_part = setting.lines_per_part;
  p.data_parts = setting.data_parts;
  p.parity = setting.parity;
  p.k = setting.k;
  p.estimated = setting.layout;
  return p;
}

// Writes the parity parts of one pass.
bool WritePass(JobRun& job, SplitParity& parity, std::uint32_t first, std::uint32_t end, const ShortText& stem,
               const ShortText& block_file) {
  JobState& state = job.state;
  JobReport& report = job.report;
  const std::uint32_t parts = ParityParts(parity.layout);
  // `end` is exclusive: a pass of 1 and 5 writes parts 1 to 4, and the next may begin at 5. The
  // second test keeps j within the parts of the layout.
  for (std::uint32_t j = first; j < end && j <= parts; ++j) {
    const ShortText name = ParityFileName(stem, j);
    report.Destination(name + "  ");
    const ShortText& destination = state.block_mode ? block_file : name;
    // In block mode the one block file is opened and closed again for each parity part; otherwise
    // each part gets a file of its own.
    const bool opened = state.block_mode ? OpenOutputText(state, destination) : CreateOutputText(state, destination);
    if (!opened) {
      // A refused link is a matter of the file being opened, so the message names that file. Other
      // failures name the parity part, which in block mode is not the file's name.
      report.LastMessage(FatalMessage("F(03)", "can't write: " + (state.output.refused_link() ? destination : name)));
      return false;
    }
    // The encoder is asked for entries by group but for stripes by part, so the part's group is
    // looked up first.
    const std::uint32_t group = PlaceOf(parity.layout, j).group;
    WriteParityPart(parity.framing, parity.layout, j, parity.encoder->Entries(group), parity.encoder->PartStripes(j),
                    [&](std::string_view line) { state.output.WriteLine(line); });
    // A failed close counts as a failed write, and the parts after it are not begun.
    if (!state.output.Close()) {
      report.LastMessage(FatalMessage("F(03)", "can't write: " + destination));
      return false;
    }
  }
  return true;
}

}  // namespace

SplitParity::~SplitParity() {
  // The future is not valid for a followed cut, which starts no helper, nor once WriteSplitParity
  // has called get(). Waiting on such a future is undefined, hence the test.
  if (encoding.valid()) encoding.wait();
}

ParityOutcome PrepareSplitParity(const ShortText& text_file, std::uint32_t lines_per_part, std::uint32_t data_parts,
                                 std::uint32_t parity, std::uint32_t k, const ParityFraming& framing,
                                 std::optional<SplitParity>& out) {
  if (k < kSmallestParityK) return ParityOutcome::kDoesNotFit;
  // The first body, and after it full lines of the text: the layout to
  // write by, unless the measure of every body says otherwise.
  const std::optional<std::uint64_t> first = FirstBodyLength(text_file, lines_per_part);
  if (!first) return ParityOutcome::kUnreadable;
  // The sum is done in 64 bits, since a large lines_per_part could overflow 32. With a single data
  // part there is no later body, so 0 leaves the first body's length as the estimate: a first body
  // of 500 gives max(500, 0) = 500.
  const std::uint64_t full = data_parts > 1 ? std::uint64_t{lines_per_part} * (vek::kBodyLineChars + 2) : 0;
  const std::uint64_t estimate = std::max(*first, full);
  if (estimate > kLongestBody) return ParityOutcome::kDoesNotFit;
  const std::optional<ParitySetting> setting = ChooseSetting(lines_per_part, data_parts, parity, k, estimate, framing);
  if (!setting) return ParityOutcome::kDoesNotFit;
  try {
    // Opened before `out` is filled, so a file that does not open leaves `out` as it was.
    auto reader = std::make_unique<RawReader>();
    if (!reader->Open(text_file)) return ParityOutcome::kUnreadable;
    SplitParity& p = Emplace(*setting, out);
    p.reader = std::move(reader);
    // The helper works through this pointer into `out`, so the SplitParity must stay where it is
    // while the work runs. Its deleted copy operations also leave it without a move.
    SplitParity* shared = &p;
    p.encoding = Started([shared] { return MeasureAndEncode(*shared); });
  } catch (const std::bad_alloc&) {
    out.reset();
    return ParityOutcome::kOutOfMemory;
  }
  // Ready means only that the work has been started. What it came to is learnt from `encoding` in
  // WriteSplitParity.
  return ParityOutcome::kReady;
}

ParityOutcome PrepareFollowedParity(std::uint32_t lines_per_part, std::uint32_t data_parts, std::uint32_t parity,
                                    std::uint32_t k, std::uint64_t longest_body, const ParityFraming& framing,
                                    std::function<std::uint64_t(std::uint32_t)> body_start,
                                    std::optional<SplitParity>& out) {
  if (k < kSmallestParityK) return ParityOutcome::kDoesNotFit;
  if (longest_body > kLongestBody) return ParityOutcome::kDoesNotFit;
  const std::optional<ParitySetting> setting =
      ChooseSetting(lines_per_part, data_parts, parity, k, longest_body, framing);
  if (!setting) return ParityOutcome::kDoesNotFit;
  try {
    SplitParity& p = Emplace(*setting, out);
    // No helper thread measures anything here: the longest body is given by the caller, so the
    // estimate is at once the layout in force.
    p.layout = p.estimated;
    p.body_start = std::move(body_start);
    // The first groups, whole, as many as fit beside the cut.
    const std::uint64_t beside = std::min(ParityMemoryBudget(), kParityBesideTheCut);
    const std::uint64_t group_bytes = std::uint64_t{GroupParityStripes(p.layout)} * StripeLength(p.layout);
    // Whole groups only, rounded down. With 2097152 bytes to spend and groups of 600000, three are
    // held, or two if the layout has just two groups. A group larger than the allowance gives 0,
    // and then no encoder is made.
    const auto held = static_cast<std::uint32_t>(std::min<std::uint64_t>(p.layout.groups, beside / group_bytes));
    std::vector<std::uint32_t> parts;
    for (std::uint32_t g = 1; g <= held; ++g) {
      for (const std::uint32_t j : GroupParityParts(p.layout, g)) parts.push_back(j);
    }
    if (!parts.empty()) p.encoder = std::make_unique<ParityEncoder>(p.layout, parts);
  } catch (const std::bad_alloc&) {
    out.reset();
    return ParityOutcome::kOutOfMemory;
  }
  return ParityOutcome::kReady;
}

ParityOutcome FollowedParityFed(SplitParity& p, const ShortText& text_file, const ParityFraming& framing) {
  // The layout is chosen again with the real checksum in the framing. If it comes out different,
  // the parity made during the cut belongs to a layout that no longer applies.
  const std::optional<ParitySetting> setting =
      ChooseSetting(p.lines_per_part, p.data_parts, p.parity, p.k, p.layout.longest_body, framing);
  if (!setting || setting->layout != p.layout) return ParityOutcome::kDoesNotFit;
  if (p.encoder && !p.encoder->fits()) return ParityOutcome::kDoesNotFit;
  p.framing = setting->carried;
  // Without an encoder this starts false and the loop is skipped, so NAME.VEK is opened for all
  // groups. When the encoder makes each group, the reader stays null and the text is not opened
  // again.
  bool all_made = p.encoder != nullptr;
  for (std::uint32_t g = 1; all_made && g <= p.layout.groups; ++g) all_made = p.encoder->Makes(g);
  if (!all_made) {
    auto reader = std::make_unique<RawReader>();
    if (!reader->Open(text_file)) return ParityOutcome::kUnreadable;
    p.reader = std::move(reader);
  }
  return ParityOutcome::kReady;
}

ParityOutcome StartFollowedParityParts(SplitParity& p, const ShortText& stem, const FolderNames& folder) {
  const std::uint64_t budget = ParityMemoryBudget();
  const std::uint64_t group_bytes = std::uint64_t{GroupParityStripes(p.layout)} * StripeLength(p.layout);
  std::uint64_t made = 0;
  // Counts the bytes the encoder already holds. This has to come before the encoder is moved into
  // the writer, which leaves p.encoder null.
  for (std::uint32_t g = 1; p.encoder && g <= p.layout.groups; ++g) made += p.encoder->Makes(g) ? group_bytes : 0;
  try {
    // The writer takes over the encoder and reader and gets what is left of the budget: with 8 MiB
    // and 2 MiB made, 6 MiB. The min stops the unsigned subtraction from wrapping, so 10 MiB made
    // would leave 0.
    p.writer = std::make_unique<ParityPartWriter>(ParityPartWriter::Setting{
        p.framing, p.layout, stem, std::move(p.encoder), std::move(p.reader), p.body_start,
        budget - std::min(budget, made), &folder});
  } catch (const std::bad_alloc&) {
    return ParityOutcome::kOutOfMemory;
  }
  return ParityOutcome::kReady;
}

bool TellFollowedParity(JobRun& job, SplitParity& p, const ShortText& stem, const ShortText& text_file) {
  JobReport& report = job.report;
  const std::uint32_t parts = ParityParts(p.layout);
  for (std::uint32_t j = 1; j <= parts; ++j) {
    const ShortText name = ParityFileName(stem, j);
    report.Destination(name + "  ");
    switch (p.writer->WaitForPart(j)) {
      case ParityPartWriter::Outcome::kWritten:
        break;
      case ParityPartWriter::Outcome::kOutOfMemory:
        report.LastMessage(FatalMessage("F(13)", "out of memory"));
        return false;
      case ParityPartWriter::Outcome::kUnreadable:
        report.LastMessage(FatalMessage("F(03)", "can't read: " + text_file));
        return false;
      // A part still pending after the wait is reported as a failed write, like the other two.
      case ParityPartWriter::Outcome::kPending:
      case ParityPartWriter::Outcome::kRefusedLink:
      case ParityPartWriter::Outcome::kWriteFailed:
        report.LastMessage(FatalMessage("F(03)", "can't write: " + name));
        return false;
    }
    // Reached only for a part that was written; a failure returns before Keep is called for that
    // part or a later one.
    p.writer->Keep(j);
  }
  return true;
}

bool WriteSplitParity(JobRun& job, SplitParity& parity, const ShortText& stem, const ShortText& block_file,
                      const ShortText& text_file) {
  JobReport& report = job.report;
  // What the helper thread sets is read only after it is done.
  EncodedBodies encoded = parity.encoding.get();
  // The first round runs even with no passes: a helper that failed early leaves the list empty,
  // and its outcome still has to be reported.
  for (std::size_t pass = 0; pass == 0 || pass < parity.passes.size(); ++pass) {
    if (pass > 0) {
      const auto [first, end] = parity.passes[pass];
      try {
        // The old encoder is freed before the next is made, so that the parity of two passes is
        // never held together.
        parity.encoder.reset();
        parity.encoder = std::make_unique<ParityEncoder>(parity.layout, first, end);
        encoded = Encode(*parity.reader, parity.lines_per_part, *parity.encoder);
      } catch (const std::bad_alloc&) {
        encoded.outcome = ParityOutcome::kOutOfMemory;
      }
    }
    switch (encoded.outcome) {
      case ParityOutcome::kReady:
        break;
      case ParityOutcome::kOutOfMemory:
        report.LastMessage(FatalMessage("F(13)", "out of memory"));
        return false;
      case ParityOutcome::kDoesNotFit:
        report.LastMessage(FatalMessage("F(11)", "no room for parity"));
        return false;
      case ParityOutcome::kUnreadable:
        // Leads to the "can't read" message below. That test looks at `bodies` first, so an
        // encoder that was never made is not touched.
        encoded.bodies.reset();
        break;
    }
    // A text that changed between the readings gives other bodies.
    if (!encoded.bodies || *encoded.bodies != parity.data_parts || !parity.encoder->fits()) {
      report.LastMessage(FatalMessage("F(03)", "can't read: " + text_file));
      return false;
    }
    // The same run the current encoder was made for, so WritePass asks it only for parts of this
    // pass.
    const auto [first, end] = parity.passes[pass];
    if (!WritePass(job, parity, first, end, stem, block_file)) return false;
  }
  return true;
}

}  // namespace dovetrax
