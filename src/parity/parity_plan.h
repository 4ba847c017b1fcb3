// What a recover makes of the parity of a set: from the facts of the data
// parts that came (body_facts.h) and the parity parts met, which data parts
// are missing or damaged, which parity parts count, and whether they are
// enough to rebuild what is lost.
//
// The parity is outside input and never overrules a sound data part. A data
// part is damaged only when it is not sound by its own line checks. A
// parity part whose manifest disagrees with a sound data part of its group
// belongs to another text: it is left out, and named. Of the layouts the
// other parity parts give, the one that the most sound data parts confirm
// counts, not the first read; a manifest's word on a lost part is only
// checked against, never trusted: a rebuilt part must be sound by its own
// line checks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "parity/body_facts.h"
#include "parity/parity_layout.h"
#include "parity/parity_part_format.h"
#include "parity/parity_part_reader.h"
#include "text/short_text.h"

namespace dovetrax {

// A set by its trailers: the checksum token, the number of data parts and
// the name they carry.
struct ParitySetName {
  ShortText checksum_token;
  std::uint32_t data_parts = 0;
  ShortText main_name;
};

// A parity part as a recover met it, without its stripes.
struct ParityPartSeen {
  ShortText file;  // the file it came in
  std::uint32_t data_parts = 0;
  ParityLayout layout;
  std::uint32_t number = 0;
  ParityPlace place;
  std::uint32_t manifest = 0;  // in the survey's manifests
  std::uint32_t crc = 0;
};

// The data parts and parity parts of one set as they were read.
class ParitySurvey {
 public:
  explicit ParitySurvey(ParitySetName name) : name_(std::move(name)), bodies_(name_.data_parts) {}

  // A parity part read; one of another set (by checksum and name) is not
  // taken. False when the survey holds as many manifests as it may.
  bool AddParity(const ParityPart& part, const ShortText& file);
  // The facts of a data part's body; the first copy of each counts.
  void AddBody(std::uint32_t number, BodyFacts facts);

  const ParitySetName& name() const { return name_; }
  const std::vector<ParityPartSeen>& parity() const { return parity_; }
  const std::vector<BodyEntry>& Manifest(std::uint32_t index) const { return manifests_[index]; }
  const BodyFacts* Body(std::uint32_t number) const;
  bool empty() const { return parity_.empty(); }

 private:
  ParitySetName name_;
  std::vector<std::optional<BodyFacts>> bodies_;
  std::vector<ParityPartSeen> parity_;
  std::vector<std::vector<BodyEntry>> manifests_;
  std::uint64_t manifest_entries_ = 0;
  // The manifests already held, by the groups and longest body of their
  // layout and by group.
  std::map<std::pair<std::uint64_t, std::uint32_t>, std::vector<std::uint32_t>> manifest_keys_;
};

struct ParityPlan {
  std::optional<std::uint32_t> lines_per_part;
  std::vector<std::uint32_t> missing;  // data parts that did not come
  std::vector<std::uint32_t> damaged;  // came, but not sound
  std::vector<std::uint32_t> lost;     // both, in order
  // Files of parity parts of another text, each named once, in the order
  // read.
  std::vector<ShortText> other_text;
  // The layout that counts, when any parity part of the set does.
  std::optional<ParityLayout> layout;
  // The parity parts that count, by number: the part seen (its index in the
  // survey's parity), the first copy read of each.
  std::map<std::uint32_t, std::uint32_t> parity;
  // A group that lost parts: the lost members, and at each stripe position
  // the parity shards that rebuild them (as many as were lost, when enough
  // came).
  struct Group {
    std::uint32_t number = 0;
    std::vector<std::uint32_t> lost;
    std::vector<std::uint32_t> shards[kParityStripes];
  };
  std::vector<Group> groups;
  // What the manifests agree on for a lost part, to check it by.
  std::map<std::uint32_t, BodyEntry> expected;
  // Parity parts still needed: 0 when the lost parts can be rebuilt (or none
  // is lost).
  std::uint32_t shortfall = 0;
};

ParityPlan PlanParity(const ParitySurvey& survey);

// The plan for one group before its members are read, so that they are
// read once for their facts and the rebuild together: the members not in
// `lost` (member indices, in order) taken as sound, the survey's parity
// parts of `layout` and the group as they stand. PlanParity, once the
// members' facts are in, tells whether it holds (SameGroupPlan).
ParityPlan PlanGroupAhead(const ParitySurvey& survey, const ParityLayout& layout, std::uint32_t group,
                          const std::vector<std::uint32_t>& lost);
// True when `plan` rebuilds the group of `ahead` as `ahead` does: the same
// layout, lost members, parity shards and parity parts.
bool SameGroupPlan(const ParityPlan& plan, const ParityPlan& ahead);

// The bytes a rebuild of the plan's group holds.
std::uint64_t RebuildBytes(const ParityPlan& plan, const ParityPlan::Group& group);

}  // namespace dovetrax
