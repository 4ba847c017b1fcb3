// InlineParity: the first parity file for the layout, then for a group
// with a part not there its parity files, and one reading of them and of
// its parts for the parts' facts and the rebuild together.
#include "jobs/inline_parity.h"

#include <algorithm>
#include <new>

#include "jobs/parity_reading.h"
#include "parity/parity_budget.h"
#include "parity/parity_rebuilder.h"
#include "parts/part_name.h"
#include "platform/files/file_exists.h"

namespace dovetrax {

// The layout of the first parity part of the set that reads: what the
// group's own parts then confirm or not.
bool InlineParity::FindLayout() {
  looked_ = true;
  const SetKey& key = *g_.assembly.key();
  // NAME.!P1, NAME.!P2, ... as ParityFilesOf tries them, one at a time.
  for (std::uint32_t j = 1, gap = 0; gap < kParityFileGap && j <= kMostDataParts * 4; ++j) {
    const ShortText file = ParityFileName(stem_, j);
    if (!FileExists(file)) {
      ++gap;
      continue;
    }
    gap = 0;
    std::optional<ParityLayout> layout;
    SetReading reading;
    reading.parity = [&](ParityPart& part, const ShortText&) {
      if (!layout && part.checksum_token == key.checksum_token && part.main_name == key.name &&
          part.data_parts == key.total_parts) {
        layout = part.layout;
      }
    };
    if (ReadSetFiles(g_.job.state, {file}, key, reading)) continue;
    if (layout) {
      layout_ = layout;
      return true;
    }
  }
  return false;
}

void InlineParity::RebuildGroup(std::uint32_t group) {
  const SetKey& key = *g_.assembly.key();
  const ParityLayout& l = *layout_;
  std::vector<ShortText> members;
  std::vector<std::uint32_t> missing;
  for (std::uint32_t m = 0; m < GroupSize(l, group); ++m) {
    const ShortText name = PartFileName(stem_, MemberPart(l, group, m));
    if (FileExists(name)) {
      members.push_back(name);
    } else {
      missing.push_back(m);
    }
  }
  if (missing.empty() || missing.size() > l.parity_shards) return;
  // The group's parity parts are every G-th from its own number.
  std::vector<ShortText> files;
  for (std::uint32_t j = group; j <= ParityParts(l); j += l.groups) {
    const ShortText name = ParityFileName(stem_, j);
    if (FileExists(name)) files.push_back(name);
  }
  JobState& state = g_.job.state;
  try {
    ParitySurvey survey(ParitySetName{key.checksum_token, key.total_parts, key.name});
    SetReading look;
    look.parity = [&](ParityPart& part, const ShortText& file) { survey.AddParity(part, file); };
    if (ReadSetFiles(state, files, key, look)) return;
    ParityPlan ahead = PlanGroupAhead(survey, l, group, missing);
    if (ahead.shortfall > 0) return;
    if (held_bytes_ + RebuildBytes(ahead, ahead.groups.front()) > ParityMemoryBudget()) return;
    ParityRebuilder rebuilder(survey, ahead, {0});
    // One more reading of the parity and the group's parts: each part
    // measured, and taken into the rebuild as the plan ahead says.
    SetReading feed;
    feed.stripes = true;
    feed.body = [&](std::uint32_t number, std::string_view body, BodyFacts& facts) {
      if (GroupOf(l, number) != group) return;
      survey.AddBody(number, std::move(facts));
      if (rebuilder.NeedsBody(number)) rebuilder.AddBody(number, body);
    };
    feed.parity = [&](ParityPart& part, const ShortText&) { rebuilder.AddParity(part); };
    files.insert(files.end(), members.begin(), members.end());
    if (ReadSetFiles(state, files, key, feed)) return;
    // Only the members not there may be lost, and the parity the plan ahead
    // took must be what their facts say counts.
    const ParityPlan plan = PlanParity(survey);
    notes_.Name(g_.job.report, plan.other_text);
    if (!SameGroupPlan(plan, ahead)) return;
    ahead.lines_per_part = plan.lines_per_part;
    if (!rebuilder.Finish()) return;
    for (const std::uint32_t part : rebuilder.rebuilt()) {
      const std::string_view body = rebuilder.Body(part);
      held_.emplace(part, std::string(body));
      held_bytes_ += body.size();
    }
  } catch (const std::bad_alloc&) {
    // The full way tries again in passes, and says so if it cannot.
  }
}

bool InlineParity::Supply(std::uint32_t number) {
  if (!g_.assembly.key() || number < 1 || number > g_.assembly.key()->total_parts) return false;
  if (!looked_ && !FindLayout()) layout_.reset();
  if (!layout_) return false;
  const std::uint32_t group = GroupOf(*layout_, number);
  if (!tried_[group]) {
    tried_[group] = true;
    RebuildGroup(group);
  }
  const auto held = held_.find(number);
  if (held == held_.end()) return false;
  PutRebuilt(g_, number, held->second);
  held_bytes_ -= held->second.size();
  held_.erase(held);
  rebuilt_.push_back(number);
  return true;
}

}  // namespace dovetrax
