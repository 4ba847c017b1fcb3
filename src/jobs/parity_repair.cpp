// RepairWithParity: one reading of the files for the parity and the
// bodies' lengths and CRC-32s, one for the bodies the rebuild needs, and
// the set gathered afresh with the rebuilt parts put in first.
#include "jobs/parity_repair.h"

#include <algorithm>
#include <string>

#include "jobs/job_text_files.h"
#include "parity/parity_code.h"
#include "parity/parity_recovery.h"
#include "parts/part_name.h"
#include "parts/part_reader.h"
#include "parts/trailer_fields.h"
#include "platform/files/file_exists.h"
#include "text/decimal_text.h"

namespace dovetrax {

namespace {

// Parity file numbers are tried until this many in a row are not there.
constexpr std::uint32_t kParityFileGap = 16;

// Calls `each(number, body)` for the first copy of every part of the set in
// the files, in the order read; lines outside data parts go to `parity`
// when it is given. False when a file cannot be read.
template <typename Each>
bool ForEachBody(JobState& state, const std::vector<ShortText>& files, const SetKey& key, ParityRecovery* parity,
                 Each each) {
  std::vector<bool> seen(std::size_t{key.total_parts} + 1, false);
  std::string body;
  ShortText line;
  for (const ShortText& name : files) {
    if (!OpenPartText(state, name)) return false;
    PartReader reader;
    reader.StartFile();
    while (!state.input.AtEnd()) {
      state.input.ReadLine(line);
      switch (reader.Take(line)) {
        case PartReader::LineKind::kHeader:
          body.clear();
          if (parity != nullptr) parity->EndFile();
          break;
        case PartReader::LineKind::kBody:
          body.append(line.view());
          body.append("\r\n");
          break;
        case PartReader::LineKind::kTrailer: {
          const TrailerFields fields = ReadTrailerFields(line);
          const std::uint32_t number = fields.part_number;
          if (SetKey::Of(fields) == key && number >= 1 && number <= key.total_parts && !seen[number]) {
            seen[number] = true;
            each(number, body);
          }
          body.clear();
          break;
        }
        case PartReader::LineKind::kIgnored:
          if (parity != nullptr) parity->TakeLine(line);
          break;
      }
    }
    if (parity != nullptr) parity->EndFile();
    const bool failed = state.input.failed();
    state.input.Close();
    if (failed) return false;
  }
  return true;
}

// The rebuilt part, as if it came in a file of its own.
void PutRebuilt(Gathering& fresh, const SetKey& key, std::uint32_t number, std::string_view body) {
  fresh.assembly.BeginPart(0);
  std::uint64_t lines = 0;
  while (!body.empty()) {
    const std::size_t end = body.find("\r\n");
    fresh.assembly.text().WriteLine(body.substr(0, end));
    body.remove_prefix(end == std::string_view::npos ? body.size() : end + 2);
    ++lines;
  }
  fresh.assembly.AddLines(lines);
  TrailerFields fields;
  fields.checksum_token = key.checksum_token;
  fields.part_number = number;
  fields.total_parts = key.total_parts;
  fields.restored_name = key.name;
  fresh.assembly.EndPart(fields);
}

}  // namespace

std::vector<ShortText> ParityFilesOf(const ShortText& stem) {
  std::vector<ShortText> files;
  for (std::uint32_t j = 1, gap = 0; gap < kParityFileGap && j <= kMostDataParts * 4; ++j) {
    const ShortText name = stem + ".!P" + DecimalText(j);
    if (FileExists(name)) {
      files.push_back(name);
      gap = 0;
    } else {
      ++gap;
    }
  }
  return files;
}

ParityRepair RepairMissing(Gathering& g, const std::vector<ShortText>& parity_files) {
  ParityRepair repair;
  if (parity_files.empty() || !g.assembly.key() || g.assembly.key()->total_parts == 0) return repair;
  const SetKey key = *g.assembly.key();
  JobState& state = g.job.state;
  ParityRecovery parity;
  if (!ForEachBody(state, parity_files, key, &parity, [](std::uint32_t, const std::string&) {})) return repair;
  const std::vector<std::uint32_t> missing = g.assembly.Missing();
  // The parts that came count as their manifests say.
  parity.Plan(ParitySetName{key.checksum_token, key.total_parts, key.name});
  const ParitySet& set = parity.set();
  if (set.empty()) return repair;
  std::vector<std::optional<BodyEntry>> measured(key.total_parts);
  for (std::uint32_t i = 1; i <= key.total_parts; ++i) {
    if (!std::binary_search(missing.begin(), missing.end(), i)) measured[i - 1] = set.Entry(i).value_or(BodyEntry{});
  }
  repair.plan = PlanRebuild(set, key.total_parts, measured);
  if (repair.plan.lost != missing) return ParityRepair{};
  if (repair.plan.shortfall > 0) {
    repair.outcome = ParityRepair::Outcome::kTooFew;
    return repair;
  }
  ParityRebuilder rebuilder(set, repair.plan.lost);
  const std::vector<std::uint32_t>& needed = rebuilder.needed();
  bool agrees = true;
  const bool read = ForEachBody(state, g.files, key, nullptr, [&](std::uint32_t number, const std::string& body) {
    if (!std::binary_search(needed.begin(), needed.end(), number)) return;
    const std::optional<BodyEntry> entry = set.Entry(number);
    if (!entry || entry->length != body.size() || entry->crc != Crc32(body)) agrees = false;
    rebuilder.BeginBody(number);
    rebuilder.AddText(body);
    rebuilder.EndBody();
  });
  // A part that differs from its manifest is damaged too: the full way
  // finds it.
  if (!read || !agrees || !rebuilder.Finish()) return ParityRepair{};
  for (const std::uint32_t number : repair.plan.lost) PutRebuilt(g, key, number, rebuilder.Body(number));
  repair.outcome = g.assembly.complete() ? ParityRepair::Outcome::kRebuilt : ParityRepair::Outcome::kFailed;
  return repair;
}

ParityRepair RepairWithParity(Gathering& g, const std::vector<ShortText>& parity_files, Gathering& fresh) {
  ParityRepair repair;
  if (!g.assembly.key() || g.assembly.key()->total_parts == 0) return repair;
  const SetKey key = *g.assembly.key();
  JobState& state = g.job.state;
  ParityRecovery parity;
  std::vector<ShortText> files = g.files;
  files.insert(files.end(), parity_files.begin(), parity_files.end());
  const bool read = ForEachBody(state, files, key, &parity, [&](std::uint32_t number, const std::string& body) {
    parity.BeginBody(number);
    parity.AddText(body);
    parity.EndBody();
  });
  if (!read) {
    repair.outcome = ParityRepair::Outcome::kFailed;
    return repair;
  }
  repair.plan = parity.Plan(ParitySetName{key.checksum_token, key.total_parts, key.name});
  if (parity.set().empty() || repair.plan.lost.empty()) return repair;
  if (repair.plan.shortfall > 0) {
    repair.outcome = ParityRepair::Outcome::kTooFew;
    return repair;
  }
  ParityRebuilder rebuilder(parity.set(), repair.plan.lost);
  const std::vector<std::uint32_t>& needed = rebuilder.needed();
  ForEachBody(state, g.files, key, nullptr, [&](std::uint32_t number, const std::string& body) {
    if (!std::binary_search(needed.begin(), needed.end(), number)) return;
    rebuilder.BeginBody(number);
    rebuilder.AddText(body);
    rebuilder.EndBody();
  });
  repair.outcome = ParityRepair::Outcome::kFailed;
  if (!rebuilder.Finish() || !fresh.assembly.Start(fresh.text_file)) return repair;
  fresh.files.push_back("parity");
  for (const std::uint32_t number : repair.plan.lost) PutRebuilt(fresh, key, number, rebuilder.Body(number));
  for (const ShortText& name : g.files) {
    bool opened = false;
    if (!ReadPartFile(fresh, name, opened)) return repair;
  }
  repair.outcome = ParityRepair::Outcome::kRebuilt;
  return repair;
}

}  // namespace dovetrax
