// The parity step of a split. The parity is held in memory until the data
// parts are written (G x P x L bytes); NAME.VEK is read twice more, each
// time on a helper thread beside the job's own work, and the data parts are
// cut exactly as without parity.
#include "jobs/split_parity.h"

#include "jobs/job_messages.h"
#include "jobs/job_text_files.h"
#include "parity/parity_bodies.h"
#include "parity/parity_layout_choice.h"
#include "text/decimal_text.h"

namespace dovetrax {

LongestBody StartLongestBody(const ShortText& text_file, std::uint32_t lines_per_part) {
  return std::async(std::launch::async, [text_file, lines_per_part] {
    BodyLengths lengths;
    const std::optional<std::uint32_t> bodies = SplitTextBodies(text_file, lines_per_part, lengths);
    if (!bodies) return std::optional<std::pair<std::uint32_t, std::uint64_t>>();
    return std::optional(std::pair(*bodies, lengths.longest()));
  });
}

ParityOutcome PrepareSplitParity(LongestBody& longest, const ShortText& text_file, std::uint32_t lines_per_part,
                                 std::uint32_t data_parts, std::uint32_t parity, std::uint32_t k,
                                 const ParityFraming& framing, std::optional<SplitParity>& out) {
  const auto bodies = longest.get();
  if (!bodies || bodies->first != data_parts) return ParityOutcome::kUnreadable;
  if (k < kSmallestParityK || bodies->second > kLongestBody) return ParityOutcome::kDoesNotFit;
  const std::optional<ParityLayout> layout =
      ChooseParityLayout(data_parts, parity, static_cast<std::uint32_t>(bodies->second), k, framing);
  if (!layout) return ParityOutcome::kDoesNotFit;
  auto reader = std::make_shared<RawReader>();
  if (!reader->Open(text_file)) return ParityOutcome::kUnreadable;
  out.emplace();
  out->layout = *layout;
  out->framing = framing;
  out->encoder = std::make_unique<ParityEncoder>(*layout);
  out->data_parts = data_parts;
  ParityEncoder* encoder = out->encoder.get();
  out->encoding = std::async(std::launch::async, [reader, encoder, lines_per_part] {
    return SplitTextBodies(*reader, lines_per_part, *encoder);
  });
  return ParityOutcome::kReady;
}

bool WriteSplitParity(JobRun& job, SplitParity& parity, const ShortText& stem, const ShortText& block_file,
                      const ShortText& text_file) {
  JobState& state = job.state;
  JobReport& report = job.report;
  const std::optional<std::uint32_t> bodies = parity.encoding.get();
  // A text that changed between the two readings gives other bodies.
  if (!bodies || *bodies != parity.data_parts || !parity.encoder->fits()) {
    report.LastMessage(FatalMessage("F(03)", "can't read: " + text_file));
    return false;
  }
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
