// The parity step of a split. The parity of a pass is held in memory until
// its parts are written; NAME.VEK is read once for the longest body and
// once for each pass, the first two on helper threads beside the job's own
// work, and the data parts are cut exactly as without parity.
#include "jobs/split_parity.h"

#include <new>
#include <system_error>

#include "jobs/job_messages.h"
#include "jobs/job_text_files.h"
#include "parity/parity_bodies.h"
#include "parity/parity_budget.h"
#include "parity/parity_layout_choice.h"
#include "text/decimal_text.h"

namespace dovetrax {

namespace {

EncodedBodies Encode(RawReader& reader, std::uint32_t lines_per_part, ParityEncoder& encoder) {
  try {
    return EncodedBodies{SplitTextBodies(reader, lines_per_part, encoder), false};
  } catch (const std::bad_alloc&) {
    return EncodedBodies{std::nullopt, true};
  }
}

// A helper thread, or the work done when it is waited for where no thread
// can be had.
template <typename Work>
auto Started(Work work) {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, work);
  }
}

// Writes the parity parts of one pass.
bool WritePass(JobRun& job, SplitParity& parity, std::uint32_t first, std::uint32_t end, const ShortText& stem,
               const ShortText& block_file) {
  JobState& state = job.state;
  JobReport& report = job.report;
  const std::uint32_t parts = ParityParts(parity.layout);
  for (std::uint32_t j = first; j < end && j <= parts; ++j) {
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

}  // namespace

SplitParity::~SplitParity() {
  if (encoding.valid()) encoding.wait();
}

LongestBody StartLongestBody(const ShortText& text_file, std::uint32_t lines_per_part) {
  return Started([text_file, lines_per_part] {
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
  ParityFraming carried = framing;
  carried.main_name = TrailerCarriedName(framing.checksum_text, data_parts, framing.main_name);
  const std::optional<ParityLayout> layout =
      ChooseParityLayout(data_parts, parity, static_cast<std::uint32_t>(bodies->second), k, carried);
  if (!layout) return ParityOutcome::kDoesNotFit;
  try {
    auto reader = std::make_unique<RawReader>();
    if (!reader->Open(text_file)) return ParityOutcome::kUnreadable;
    out.emplace();
    SplitParity& p = *out;
    p.layout = *layout;
    p.framing = carried;
    p.lines_per_part = lines_per_part;
    p.data_parts = data_parts;
    p.passes = ParityPasses(*layout, ParityMemoryBudget());
    p.reader = std::move(reader);
    p.encoder = std::make_unique<ParityEncoder>(*layout, p.passes.front().first, p.passes.front().second);
    RawReader* helper_reader = p.reader.get();
    ParityEncoder* encoder = p.encoder.get();
    p.encoding = Started([helper_reader, encoder, lines_per_part] { return Encode(*helper_reader, lines_per_part, *encoder); });
  } catch (const std::bad_alloc&) {
    out.reset();
    return ParityOutcome::kOutOfMemory;
  }
  return ParityOutcome::kReady;
}

bool WriteSplitParity(JobRun& job, SplitParity& parity, const ShortText& stem, const ShortText& block_file,
                      const ShortText& text_file) {
  JobReport& report = job.report;
  for (std::size_t pass = 0; pass < parity.passes.size(); ++pass) {
    const auto [first, end] = parity.passes[pass];
    EncodedBodies encoded;
    if (pass == 0) {
      encoded = parity.encoding.get();
    } else {
      try {
        parity.encoder.reset();
        parity.encoder = std::make_unique<ParityEncoder>(parity.layout, first, end);
      } catch (const std::bad_alloc&) {
        encoded.out_of_memory = true;
      }
      if (!encoded.out_of_memory) {
        encoded = parity.reader->Rewind() ? Encode(*parity.reader, parity.lines_per_part, *parity.encoder)
                                          : EncodedBodies{};
      }
    }
    if (encoded.out_of_memory) {
      report.LastMessage(FatalMessage("F(13)", "out of memory"));
      return false;
    }
    // A text that changed between the readings gives other bodies.
    if (!encoded.bodies || *encoded.bodies != parity.data_parts || !parity.encoder->fits()) {
      report.LastMessage(FatalMessage("F(03)", "can't read: " + text_file));
      return false;
    }
    if (!WritePass(job, parity, first, end, stem, block_file)) return false;
  }
  return true;
}

}  // namespace dovetrax
