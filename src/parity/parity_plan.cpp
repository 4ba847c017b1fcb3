// ParitySurvey and PlanParity; see parity_plan.h for the rules.
#include "parity/parity_plan.h"

#include <algorithm>
#include <set>

namespace dovetrax {

namespace {

// The manifests a survey holds, in entries: enough for every part of the
// largest set four times over, so that parity of other texts cannot fill
// the memory.
constexpr std::uint64_t kMostManifestEntries = 4ull * kMostDataParts;

// How a parity part's manifest stands to the sound data parts of its group.
struct Standing {
  bool contradicts = false;
  // Part numbers counted from 1. PlanParity reads the list only from a manifest that contradicts
  // nothing.
  std::vector<std::uint32_t> confirmed;  // data parts it agrees with
};

// Walks the manifest by member index m and finds the data part each entry speaks of. A part that
// is missing or not sound is passed over, so a manifest whose group has no sound part neither
// contradicts nor confirms.
Standing StandingOf(const ParitySurvey& survey, const ParityPartSeen& part, const std::vector<bool>& sound) {
  Standing standing;
  const std::vector<BodyEntry>& manifest = survey.Manifest(part.manifest);
  for (std::uint32_t m = 0; m < manifest.size(); ++m) {
    const std::uint32_t i = MemberPart(part.layout, part.place.group, m);
    if (i > sound.size() || !sound[i - 1]) continue;
    // The pointer is not null here: PlanParity sets the sound mark only for parts the survey has
    // facts of.
    const BodyFacts& facts = *survey.Body(i);
    if (manifest[m] == BodyEntry{facts.length, facts.crc}) {
      standing.confirmed.push_back(i);
    } else {
      standing.contradicts = true;
    }
  }
  return standing;
}

// The parity shards of stripe position s carried by the parts that count.
std::vector<std::uint32_t> ShardsAt(const ParityPlan& plan, std::uint32_t group, std::uint32_t position) {
  // The plan must have its layout, and its parity map must be filled before this is called.
  const ParityLayout& l = *plan.layout;
  std::vector<std::uint32_t> shards;
  for (std::uint32_t p = 0; p < l.parity_shards; ++p) {
    const std::uint32_t stripe = p * l.stripes + position;
    // Stripes are numbered shard by shard and dealt to the group's parts in runs of
    // stripes_per_part. With 4 stripes, 2 per part, 3 groups, group 1, shard 1 and position 3, the
    // stripe is 7, the run is 7 / 2 = 3, and the part number is 3 * 3 + 1 = 10.
    const std::uint32_t number = stripe / l.stripes_per_part * l.groups + group;
    if (plan.parity.count(number) != 0) shards.push_back(p);
  }
  return shards;
}

}  // namespace

// True also for a part of another set, which is ignored. The total of data parts is not compared
// here; PlanParity does that.
bool ParitySurvey::AddParity(const ParityPart& part, const ShortText& file) {
  if (part.checksum_token != name_.checksum_token || part.main_name != name_.main_name) return true;
  ParityPartSeen seen{file, part.data_parts, part.layout, part.number, part.place, 0, part.crc};
  // Manifests are kept once, by layout and group.
  const std::pair<std::uint64_t, std::uint32_t> key{std::uint64_t{part.layout.groups} << 32 | part.layout.longest_body,
                                                    part.place.group};
  // The key only narrows the search. Different manifests may share a key, so the list holds each
  // of them and the entries themselves are compared.
  std::vector<std::uint32_t>& held = manifest_keys_[key];
  const auto same = std::find_if(held.begin(), held.end(), [&](std::uint32_t index) {
    return manifests_[index] == part.entries;
  });
  if (same != held.end()) {
    seen.manifest = *same;
  } else {
    // Checked before anything is stored, so a refused part leaves no record in parity_. A manifest
    // already held costs nothing against the limit.
    if (manifest_entries_ + part.entries.size() > kMostManifestEntries) return false;
    manifest_entries_ += part.entries.size();
    seen.manifest = static_cast<std::uint32_t>(manifests_.size());
    manifests_.push_back(part.entries);
    held.push_back(seen.manifest);
  }
  parity_.push_back(std::move(seen));
  return true;
}

void ParitySurvey::AddBody(std::uint32_t number, BodyFacts facts) {
  // Number 0, a number past the set's total and a second copy are dropped without notice.
  if (number < 1 || number > bodies_.size() || bodies_[number - 1]) return;
  // Only the last part's last line is looked at again.
  if (number != bodies_.size()) {
    facts.last_line.clear();
    // Clearing alone keeps the memory allocated; this asks for it back, so that a large set does
    // not hold one line for each part.
    facts.last_line.shrink_to_fit();
  }
  bodies_[number - 1] = std::move(facts);
}

// Null when the part did not come or the number is out of range. The slots are made once and a
// filled one is not replaced, so later AddBody calls leave the pointer good.
const BodyFacts* ParitySurvey::Body(std::uint32_t number) const {
  if (number < 1 || number > bodies_.size() || !bodies_[number - 1]) return nullptr;
  return &*bodies_[number - 1];
}

// Sorts the data parts into sound, missing and damaged, weighs the parity against the sound ones,
// chooses one layout, then works out for each group with losses which shards rebuild it and what
// is still short.
ParityPlan PlanParity(const ParitySurvey& survey) {
  ParityPlan plan;
  const std::uint32_t total = survey.name().data_parts;
  std::vector<const BodyFacts*> facts(total);
  for (std::uint32_t i = 1; i <= total; ++i) facts[i - 1] = survey.Body(i);
  plan.lines_per_part = LinesPerPart(facts);
  // A set of one part has no other part to compare with, so its own count of lines is taken.
  if (!plan.lines_per_part && total == 1 && facts[0] != nullptr) plan.lines_per_part = facts[0]->lines;
  std::vector<bool> sound(total, false);
  for (std::uint32_t i = 1; i <= total; ++i) {
    if (facts[i - 1] == nullptr) {
      plan.missing.push_back(i);
    } else if (plan.lines_per_part && BodySound(*facts[i - 1], i, total, *plan.lines_per_part)) {
      sound[i - 1] = true;
    } else {
      plan.damaged.push_back(i);
    }
    if (!sound[i - 1]) plan.lost.push_back(i);
  }

  // Parity of another text is left out; of the rest, the layout that the
  // most sound data parts confirm counts, then the one with the most parts.
  // What a manifest says of the sound parts is the same for every part that
  // carries it.
  const std::vector<ParityPartSeen>& seen = survey.parity();
  // Pointers to the values go into `standing`; a map keeps its elements in place when others are
  // added, so they stay good.
  std::map<std::uint32_t, Standing> by_manifest;
  std::vector<const Standing*> standing;
  for (const ParityPartSeen& part : seen) {
    // A part with another total is out before its manifest is looked at, as its entries would be
    // matched to the wrong data parts.
    static const Standing kOtherTotal{true, {}};
    if (part.data_parts != total) {
      standing.push_back(&kOtherTotal);
    } else {
      auto known = by_manifest.find(part.manifest);
      if (known == by_manifest.end()) known = by_manifest.emplace(part.manifest, StandingOf(survey, part, sound)).first;
      standing.push_back(&known->second);
    }
    if (standing.back()->contradicts &&
        std::find(plan.other_text.begin(), plan.other_text.end(), part.file) == plan.other_text.end()) {
      plan.other_text.push_back(part.file);
    }
  }
  struct Candidate {
    ParityLayout layout;
    // A set, so that a data part confirmed by several parity parts counts once: two parts that
    // both confirm 1 and 2 give 2, not 4.
    std::set<std::uint32_t> confirmed;
    std::size_t parts = 0;
  };
  std::vector<Candidate> candidates;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (standing[k]->contradicts) continue;
    auto candidate = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const Candidate& c) { return c.layout == seen[k].layout; });
    // New layouts go to the end, which keeps the candidates in the order read.
    if (candidate == candidates.end()) candidate = candidates.insert(candidates.end(), Candidate{seen[k].layout, {}, 0});
    candidate->confirmed.insert(standing[k]->confirmed.begin(), standing[k]->confirmed.end());
    ++candidate->parts;
  }
  const Candidate* chosen = nullptr;
  for (const Candidate& candidate : candidates) {
    // Five confirmed data parts with one parity part win over four with nine. On a full tie the
    // earlier layout stays, since both comparisons are strict.
    if (chosen == nullptr || candidate.confirmed.size() > chosen->confirmed.size() ||
        (candidate.confirmed.size() == chosen->confirmed.size() && candidate.parts > chosen->parts)) {
      chosen = &candidate;
    }
  }
  if (chosen == nullptr) {
    // Without a layout there are no groups to plan, so one parity part is counted for each lost
    // part.
    plan.shortfall = static_cast<std::uint32_t>(plan.lost.size());
    return plan;
  }
  plan.layout = chosen->layout;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (standing[k]->contradicts || !(seen[k].layout == *plan.layout)) continue;
    plan.parity.emplace(seen[k].number, static_cast<std::uint32_t>(k));  // the first copy read
  }

  // The lost parts by group, and the parity shards that rebuild them.
  const ParityLayout& l = *plan.layout;
  std::map<std::uint32_t, ParityPlan::Group> groups;
  for (const std::uint32_t i : plan.lost) {
    ParityPlan::Group& group = groups[GroupOf(l, i)];
    group.number = GroupOf(l, i);
    // The lost parts are visited in rising order; the rebuilder searches this list by halves and
    // needs it sorted.
    group.lost.push_back(MemberIndex(l, i));
  }
  for (auto& [number, group] : groups) {
    std::uint32_t worst = 0;
    for (std::uint32_t s = 0; s < l.stripes; ++s) {
      std::vector<std::uint32_t> shards = ShardsAt(plan, number, s);
      const auto lost = static_cast<std::uint32_t>(group.lost.size());
      // The group's need is that of its worst position, not the sum: with 3 lost and 2, 1 and 3
      // shards at three positions, it is 2.
      if (shards.size() < lost) worst = std::max(worst, lost - static_cast<std::uint32_t>(shards.size()));
      // Keeps the lowest shards, no more than were lost: with 2 lost, 0, 2, 3 becomes 0, 2. A
      // position that is short keeps what it has.
      shards.resize(std::min<std::size_t>(shards.size(), lost));
      group.shards[s] = std::move(shards);
    }
    // A parity part serves one group only, so the needs of the groups add up.
    plan.shortfall += worst;
    plan.groups.push_back(std::move(group));
  }

  // What every manifest that counts says of a lost part, when they agree.
  std::map<std::uint32_t, std::vector<std::uint32_t>> parts_of_group;
  for (const auto& [number, index] : plan.parity) parts_of_group[seen[index].place.group].push_back(index);
  for (const std::uint32_t i : plan.lost) {
    std::optional<BodyEntry> agreed;
    bool agree = true;
    for (const std::uint32_t index : parts_of_group[GroupOf(l, i)]) {
      const BodyEntry entry = survey.Manifest(seen[index].manifest)[MemberIndex(l, i)];
      // Each entry is compared with the one before it. Once two differ the flag stays false, so A,
      // B, A gives no expectation either.
      if (agreed && !(*agreed == entry)) agree = false;
      agreed = entry;
    }
    if (agreed && agree) plan.expected.emplace(i, *agreed);
  }
  return plan;
}

// No data part's facts are looked at, so parity that PlanParity would leave out as contradicting
// may be taken here; SameGroupPlan then finds the difference.
ParityPlan PlanGroupAhead(const ParitySurvey& survey, const ParityLayout& layout, std::uint32_t group,
                          const std::vector<std::uint32_t>& lost) {
  ParityPlan plan;
  plan.layout = layout;
  const std::vector<ParityPartSeen>& seen = survey.parity();
  std::vector<std::uint32_t> parts;
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (seen[k].data_parts != survey.name().data_parts || !(seen[k].layout == layout) ||
        seen[k].place.group != group) {
      continue;
    }
    // Only the first copy of a number gets in, as in PlanParity, and only that copy's manifest is
    // asked below.
    if (plan.parity.emplace(seen[k].number, static_cast<std::uint32_t>(k)).second) {
      parts.push_back(static_cast<std::uint32_t>(k));
    }
  }
  ParityPlan::Group planned;
  planned.number = group;
  planned.lost = lost;
  std::uint32_t worst = 0;
  for (std::uint32_t s = 0; s < layout.stripes; ++s) {
    std::vector<std::uint32_t> shards = ShardsAt(plan, group, s);
    if (shards.size() < lost.size()) worst = std::max(worst, static_cast<std::uint32_t>(lost.size() - shards.size()));
    // Cut by the same rule as in PlanParity; otherwise equal plans would compare as different.
    shards.resize(std::min(shards.size(), lost.size()));
    planned.shards[s] = std::move(shards);
  }
  plan.shortfall = worst;
  for (const std::uint32_t m : lost) {
    const std::uint32_t i = MemberPart(layout, group, m);
    // The lost members are all listed as missing, since whether one came damaged is not known yet.
    plan.missing.push_back(i);
    plan.lost.push_back(i);
    std::optional<BodyEntry> agreed;
    bool agree = true;
    for (const std::uint32_t index : parts) {
      const BodyEntry entry = survey.Manifest(seen[index].manifest)[m];
      if (agreed && !(*agreed == entry)) agree = false;
      agreed = entry;
    }
    if (agreed && agree) plan.expected.emplace(i, *agreed);
  }
  plan.groups.push_back(std::move(planned));
  return plan;
}

// Both plans must come from the same survey, because their parity maps hold indices into its list.
bool SameGroupPlan(const ParityPlan& plan, const ParityPlan& ahead) {
  if (!plan.layout || !ahead.layout || !(*plan.layout == *ahead.layout) || ahead.groups.size() != 1) return false;
  const ParityPlan::Group& wanted = ahead.groups.front();
  const auto group = std::find_if(plan.groups.begin(), plan.groups.end(),
                                  [&](const ParityPlan::Group& g) { return g.number == wanted.number; });
  if (group == plan.groups.end() || group->lost != wanted.lost) return false;
  const ParityLayout& l = *plan.layout;
  for (std::uint32_t s = 0; s < l.stripes; ++s) {
    if (group->shards[s] != wanted.shards[s]) return false;
    for (const std::uint32_t p : wanted.shards[s]) {
      // The same arithmetic as in ShardsAt, which listed a shard only when its part was in the
      // map, so the lookup in `ahead` finds it.
      const std::uint32_t number = (p * l.stripes + s) / l.stripes_per_part * l.groups + wanted.number;
      const auto mine = plan.parity.find(number);
      if (mine == plan.parity.end() || mine->second != ahead.parity.at(number)) return false;
    }
  }
  return true;
}

std::uint64_t RebuildBytes(const ParityPlan& plan, const ParityPlan::Group& group) {
  if (!plan.layout) return 0;
  // The first factor is widened so that the product is formed in 64 bits. Two lost members with 4
  // stripes of 1000 bytes give 8000, the size of the buffers the rebuilder allocates.
  return std::uint64_t{group.lost.size()} * plan.layout->stripes * StripeLength(*plan.layout);
}

}  // namespace dovetrax
