// The parity part reader over any lines: every part it takes must hold by
// the format's own rules, sizes included, must read back the same when
// written again, and must leave the set and its rebuild plan in range.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "parity/parity_part_reader.h"
#include "parity/parity_budget.h"
#include "parity/parity_plan.h"
#include "parity/parity_rebuilder.h"

namespace dovetrax::fuzz {

namespace {

// Lines by the reading rules: to a CR (and an LF after it), 255 characters
// kept, the end at a Ctrl-Z.
std::vector<ShortText> Lines(const std::uint8_t* data, std::size_t size) {
  std::vector<ShortText> lines;
  std::size_t pos = 0;
  while (pos < size && data[pos] != 26) {
    const std::size_t start = pos;
    while (pos < size && data[pos] != '\r' && data[pos] != 26) ++pos;
    lines.emplace_back(std::string_view(reinterpret_cast<const char*>(data + start), pos - start));
    if (pos < size && data[pos] == '\r') {
      ++pos;
      if (pos < size && data[pos] == '\n') ++pos;
    }
  }
  return lines;
}

void CheckPart(const ParityPart& part) {
  const ParityLayout& l = part.layout;
  FUZZ_CHECK(LayoutHolds(l));
  FUZZ_CHECK(l.data_parts == part.data_parts);
  FUZZ_CHECK(part.number >= 1 && part.number <= ParityParts(l));
  FUZZ_CHECK(part.place == PlaceOf(l, part.number));
  FUZZ_CHECK(part.entries.size() == GroupSize(l, part.place.group));
  for (const BodyEntry& entry : part.entries) FUZZ_CHECK(entry.length <= l.longest_body);
  FUZZ_CHECK(part.stripes.size() == std::size_t{part.place.stripe_count} * StripeLength(l));
  FUZZ_CHECK(part.stripes.size() <= kLargestPartBytes);

  // Written again and read back, it is the same part.
  ShortText checksum(part.checksum_token.view().substr(2));
  const ParityFraming framing{"", part.main_name, checksum};
  std::vector<ShortText> lines;
  WriteParityPart(framing, l, part.number, part.entries, part.stripes.data(),
                  [&](std::string_view line) { lines.emplace_back(line); });
  for (const ShortText& line : lines) FUZZ_CHECK(line.size() <= kLongestParityLine);
  ParityPartReader again;
  FUZZ_CHECK(again.Start(lines.at(0)) == ParityPartReader::Step::kMore);
  ParityPartReader::Step step = ParityPartReader::Step::kMore;
  for (std::size_t i = 1; i < lines.size() && step == ParityPartReader::Step::kMore; ++i) step = again.Take(lines[i]);
  FUZZ_CHECK(step == ParityPartReader::Step::kDone);
  FUZZ_CHECK(again.part().entries == part.entries);
  FUZZ_CHECK(again.part().stripes == part.stripes);
  FUZZ_CHECK(again.part().layout == part.layout);
  FUZZ_CHECK(again.part().main_name == part.main_name);
}

}  // namespace

void FuzzParityReader(const std::uint8_t* data, std::size_t size) {
  ParityPartReader reader;
  std::vector<ParityPart> parts;
  bool inside = false;
  for (const ShortText& line : Lines(data, size)) {
    if (inside) {
      const ParityPartReader::Step step = reader.Take(line);
      if (step == ParityPartReader::Step::kMore) continue;
      inside = false;
      if (step == ParityPartReader::Step::kDone) {
        CheckPart(reader.part());
        parts.push_back(std::move(reader.part()));
        continue;
      }
      FUZZ_CHECK(!reader.refusal().empty());
    }
    if (IsParityHeader(line)) inside = reader.Start(line) == ParityPartReader::Step::kMore;
  }
  if (parts.empty()) return;
  // The set of the first part read, every data part lost: the plan stays
  // within the set, and a rebuild of what it allows runs without ever
  // reading outside its buffers.
  const ParityPart& first = parts.front();
  ParitySurvey survey(ParitySetName{first.checksum_token, first.data_parts, first.main_name});
  for (const ParityPart& part : parts) survey.AddParity(part, "fuzz");
  const ParityPlan plan = PlanParity(survey);
  const std::uint32_t n = first.data_parts;
  FUZZ_CHECK(plan.missing.size() == n && plan.damaged.empty() && plan.lost.size() == n);
  FUZZ_CHECK(plan.shortfall <= n);
  if (plan.shortfall > 0 || !plan.layout) return;
  std::vector<std::size_t> groups;
  std::uint64_t bytes = 0;
  for (std::size_t g = 0; g < plan.groups.size(); ++g) {
    groups.push_back(g);
    bytes += RebuildBytes(plan, plan.groups[g]);
  }
  if (bytes > kParityMemoryBudget) return;  // a recover does it in passes
  ParityRebuilder rebuilder(survey, plan, groups);
  for (const ParityPart& part : parts) rebuilder.AddParity(part);
  rebuilder.Finish();
  FUZZ_CHECK(rebuilder.rebuilt().size() + rebuilder.failed().size() == n);
  for (const std::uint32_t i : rebuilder.rebuilt()) FUZZ_CHECK(rebuilder.Body(i).size() <= plan.layout->longest_body);
}

}  // namespace dovetrax::fuzz
