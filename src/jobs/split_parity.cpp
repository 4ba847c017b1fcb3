// PrepareSplitParity and WriteSplitParity. The parity is held in memory
// between the two (G x P x L bytes), so that NAME.VEK is read no more than
// twice more and the data parts are cut exactly as without parity.
#include "jobs/split_parity.h"

#include "text/decimal_text.h"
#include "jobs/job_messages.h"
#include "jobs/parity_bodies.h"
#include "jobs/parity_layout_choice.h"
#include "jobs/job_text_files.h"

namespace dovetrax {

ParityOutcome PrepareSplitParity(const ShortText& text_file, std::uint32_t lines_per_part, std::uint32_t data_parts,
                                 std::uint32_t parity, std::uint32_t k, const ParityFraming& framing,
                                 std::optional<SplitParity>& out) {
  BodyLengths lengths;
  const std::optional<std::uint32_t> bodies = SplitTextBodies(text_file, lines_per_part, lengths);
  if (!bodies || *bodies != data_parts) return ParityOutcome::kUnreadable;
  if (k < kSmallestParityK || lengths.longest() > kLongestBody) return ParityOutcome::kDoesNotFit;
  const std::optional<ParityLayout> layout =
      ChooseParityLayout(data_parts, parity, static_cast<std::uint32_t>(lengths.longest()), k, framing);
  if (!layout) return ParityOutcome::kDoesNotFit;
  auto encoder = std::make_unique<ParityEncoder>(*layout);
  const std::optional<std::uint32_t> again = SplitTextBodies(text_file, lines_per_part, *encoder);
  // A text that changed between the two readings gives other bodies.
  if (!again || *again != data_parts || !encoder->fits()) return ParityOutcome::kUnreadable;
  out = SplitParity{*layout, framing, std::move(encoder)};
  return ParityOutcome::kReady;
}

bool WriteSplitParity(JobRun& job, const SplitParity& parity, const ShortText& stem,
                      const ShortText& block_file) {
  JobState& state = job.state;
  JobReport& report = job.report;
  const std::uint32_t parts = ParityParts(parity.layout);
  for (std::uint32_t j = 1; j <= parts; ++j) {
    const ShortText name = ParityFileName(stem, j);
    report.Destination(name + "  ");
    const ShortText& destination = state.block_mode ? block_file : name;
    const bool opened = state.block_mode ? OpenOutputText(state, destination) : CreateOutputText(state, destination);
    if (!opened) {
      report.LastMessage(FatalMessage("F(03)", "can't write: " + (state.output.refused_link() ? destination : name)));
      return false;
    }
    const std::uint32_t group = PlaceOf(parity.layout, j).group;
    WriteParityPart(parity.framing, parity.layout, j, parity.encoder->Entries(group), parity.encoder->PartStripes(j),
                    [&](std::string_view line) { state.output.WriteLine(line); });
    if (!state.output.Close()) {
      report.LastMessage(FatalMessage("F(03)", "can't write: " + destination));
      return false;
    }
  }
  return true;
}

}  // namespace dovetrax
