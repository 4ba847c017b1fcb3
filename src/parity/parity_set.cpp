// ParitySet, PlanRebuild and ParityRebuilder. At each stripe position of a
// group the code needs as many survivors as the group has members: its good
// data parts and, for each lost one, one parity stripe of that position.
#include "parity/parity_set.h"

#include <algorithm>

namespace dovetrax {

// Gathers the parity parts of one set, works out which data parts are lost and rebuilds them.
// ParitySet keeps parts by number and one manifest per group, and PlanRebuild compares those
// manifests with the measured bodies. ParityRebuilder chooses the survivors and builds the
// decoders up front; each good body then goes in through BeginBody, AddBytes and EndBody, and
// Finish adds the parity and checks the result. Finish may run only once, after the last body. The
// rebuilder refers to the set, which must outlive it and stay unchanged.
ParitySet::Added ParitySet::Add(ParityPart part) {
  if (name_.checksum_token.empty()) {
    name_ = ParitySetName{part.checksum_token, part.data_parts, part.main_name};
  }
  if (part.checksum_token != name_.checksum_token || part.main_name != name_.main_name) return Added::kOtherSet;
  if (part.data_parts != name_.data_parts) return Added::kContradicts;
  if (layout_ && part.layout != *layout_) return Added::kContradicts;
  const auto manifest = manifests_.find(part.place.group);
  if (manifest != manifests_.end() && manifest->second != part.entries) return Added::kContradicts;
  const auto held = parts_.find(part.number);
  if (held != parts_.end()) return held->second.stripes == part.stripes ? Added::kDuplicate : Added::kContradicts;
  // Layout and manifest are stored only after every test has passed, so a refused part cannot fix
  // them for the parts that follow.
  layout_ = part.layout;
  manifests_[part.place.group] = part.entries;
  const std::uint32_t number = part.number;
  parts_.emplace(number, std::move(part));
  return Added::kTaken;
}

std::optional<BodyEntry> ParitySet::Entry(std::uint32_t data_part) const {
  if (!layout_ || data_part < 1 || data_part > layout_->data_parts) return std::nullopt;
  const auto manifest = manifests_.find(GroupOf(*layout_, data_part));
  if (manifest == manifests_.end()) return std::nullopt;
  return manifest->second[MemberIndex(*layout_, data_part)];
}

const std::uint8_t* ParitySet::Stripe(std::uint32_t group, std::uint32_t stripe) const {
  if (!layout_ || stripe >= GroupParityStripes(*layout_)) return nullptr;
  // Part numbers run through the groups before moving on to the next run of stripes. With 3 groups
  // and 2 stripes per part, stripe 5 of group 1 is in part 5 / 2 * 3 + 1 = 7.
  const std::uint32_t number = stripe / layout_->stripes_per_part * layout_->groups + group;
  const auto part = parts_.find(number);
  if (part == parts_.end()) return nullptr;
  return part->second.stripes.data() + std::size_t{stripe - part->second.place.first_stripe} * StripeLength(*layout_);
}

namespace {

// The parity shards present at a stripe position of a group.
std::vector<std::uint32_t> ParityAt(const ParitySet& set, std::uint32_t group, std::uint32_t position) {
  const ParityLayout& l = *set.layout();
  std::vector<std::uint32_t> present;
  for (std::uint32_t p = 0; p < l.parity_shards; ++p) {
    // A shard's stripes are numbered in one run: with 4 stripes per shard, shard 2 at position 1
    // is stripe 2 * 4 + 1 = 9.
    if (set.Stripe(group, p * l.stripes + position) != nullptr) present.push_back(p);
  }
  return present;
}

}  // namespace

RebuildPlan PlanRebuild(const ParitySet& set, std::uint32_t data_parts,
                        const std::vector<std::optional<BodyEntry>>& measured) {
  RebuildPlan plan;
  for (std::uint32_t i = 1; i <= data_parts; ++i) {
    // The list may be shorter than the set when the last parts did not come; numbers past its end
    // count as missing.
    const std::optional<BodyEntry>& came = i <= measured.size() ? measured[i - 1] : std::nullopt;
    if (!came) {
      plan.missing.push_back(i);
      plan.lost.push_back(i);
      continue;
    }
    // Without a manifest for its group a body cannot be judged, so it is not counted as damaged.
    const std::optional<BodyEntry> entry = set.Entry(i);
    if (entry && *entry != *came) {
      plan.damaged.push_back(i);
      plan.lost.push_back(i);
    }
  }
  const std::optional<ParityLayout>& layout = set.layout();
  // With no layout to go by, parity cannot stand in for anything, so every lost part is itself
  // still needed.
  if (!layout || layout->data_parts != data_parts) {
    plan.shortfall = static_cast<std::uint32_t>(plan.lost.size());
    return plan;
  }
  std::map<std::uint32_t, std::uint32_t> lost_per_group;
  for (const std::uint32_t i : plan.lost) ++lost_per_group[GroupOf(*layout, i)];
  for (const auto& [group, lost] : lost_per_group) {
    // The worst position decides for the group: with 3 lost and 2, 3 and 1 shards present, the
    // shortfall is 2. Spare parity in one group does not help another, so the groups are summed.
    std::uint32_t worst = 0;
    for (std::uint32_t s = 0; s < layout->stripes; ++s) {
      const auto present = static_cast<std::uint32_t>(ParityAt(set, group, s).size());
      if (lost > present) worst = std::max(worst, lost - present);
    }
    plan.shortfall += worst;
  }
  return plan;
}

struct ParityRebuilder::Group {
  std::uint32_t number = 0;
  std::uint32_t members = 0;
  std::vector<std::uint32_t> lost;  // member indices, in order
  std::vector<std::uint32_t> good;  // member indices, in order
  std::vector<std::vector<std::uint32_t>> parity;  // per position: the parity shards used
  // Per position; positions with the same survivors share one, since
  // inverting the matrix is the costly step.
  std::vector<std::shared_ptr<ParityDecoderTables>> decoders;
  // These point into the vectors of bodies_, which must not be reallocated while bodies and parity
  // are being added.
  std::vector<std::uint8_t*> rebuilt;  // per lost member: its body
};

ParityRebuilder::ParityRebuilder(const ParitySet& set, const std::vector<std::uint32_t>& lost)
    : set_(set), layout_(set.layout().value_or(ParityLayout{})), width_(StripeLength(layout_)) {
  if (!set.layout()) return;
  const std::size_t body_bytes = std::size_t{width_} * layout_.stripes;
  for (const std::uint32_t i : lost) {
    // A repeated number would enter the same member twice among the lost.
    if (i < 1 || i > layout_.data_parts || bodies_.count(i)) continue;
    std::unique_ptr<Group>& group = groups_[GroupOf(layout_, i)];
    if (!group) {
      group = std::make_unique<Group>();
      group->number = GroupOf(layout_, i);
      group->members = GroupSize(layout_, group->number);
    }
    group->lost.push_back(MemberIndex(layout_, i));
    // Starts as zeros because the decoder adds each survivor's share into it. It spans whole
    // stripes until Finish cuts it to the manifest's length.
    bodies_[i].assign(body_bytes, 0);
  }
  for (auto& [number, group] : groups_) {
    std::sort(group->lost.begin(), group->lost.end());
    for (std::uint32_t m = 0; m < group->members; ++m) {
      if (!std::binary_search(group->lost.begin(), group->lost.end(), m)) {
        group->good.push_back(m);
        needed_.push_back(MemberPart(layout_, number, m));
      }
    }
    for (const std::uint32_t m : group->lost) group->rebuilt.push_back(bodies_[MemberPart(layout_, number, m)].data());
    for (std::uint32_t s = 0; s < layout_.stripes; ++s) {
      std::vector<std::uint32_t> parity = ParityAt(set, number, s);
      // Only as many shards are used as members are lost: with 2 lost and shards 0, 2 and 3
      // present, 0 and 2 are taken.
      parity.resize(std::min(parity.size(), group->lost.size()));
      // parity and decoders both grow by one entry per position, so an index found in one serves
      // for the other.
      const auto same = std::find(group->parity.begin(), group->parity.end(), parity);
      if (same != group->parity.end()) {
        group->decoders.push_back(group->decoders[static_cast<std::size_t>(same - group->parity.begin())]);
      } else {
        // The order here is a contract: good members first, then parity. BeginBody and Finish pass
        // the decoder positions counted in this order, while the shard numbers themselves place
        // parity after all members.
        std::vector<std::uint32_t> survivors(group->good);
        for (const std::uint32_t p : parity) survivors.push_back(group->members + p);
        group->decoders.push_back(
            std::make_shared<ParityDecoderTables>(group->members, layout_.parity_shards, survivors, group->lost));
      }
      group->parity.push_back(parity);
    }
  }
  std::sort(needed_.begin(), needed_.end());
}

ParityRebuilder::~ParityRebuilder() = default;

void ParityRebuilder::BeginBody(std::uint32_t data_part) {
  current_ = nullptr;
  // A body that is not needed or was already given leaves current_ null, so AddBytes ignores it.
  // Adding one twice would spoil the rebuilt bytes.
  if (!std::binary_search(needed_.begin(), needed_.end(), data_part) || given_[data_part]) return;
  Group& group = *groups_.at(GroupOf(layout_, data_part));
  const std::uint32_t member = MemberIndex(layout_, data_part);
  position_ = static_cast<std::uint32_t>(std::lower_bound(group.good.begin(), group.good.end(), member) -
                                         group.good.begin());
  current_ = &group;
  offset_ = 0;
  given_[data_part] = true;
}

// Cuts the bytes at stripe ends, since each position has its own decoder. With a width of 100, 150
// bytes arriving at offset 80 go in as 20 at position 0, 100 at position 1 and 30 at position 2.
// Bytes past the last stripe are dropped, and those a short body lacks count as zeros.
void ParityRebuilder::AddBytes(const std::uint8_t* bytes, std::size_t size) {
  if (current_ == nullptr || width_ == 0) return;
  const std::uint64_t end = std::uint64_t{width_} * layout_.stripes;
  std::uint8_t* out[kMostCodeShards];
  while (size > 0 && offset_ < end) {
    const std::uint64_t position = offset_ / width_;
    const std::uint64_t within = offset_ % width_;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, width_ - within));
    const ParityDecoderTables& decoder = *current_->decoders[position];
    // The offset moves on even when the decoder is unusable, so later positions stay aligned;
    // Finish then fails the whole group.
    if (decoder.Valid()) {
      for (std::size_t k = 0; k < current_->rebuilt.size(); ++k) {
        out[k] = current_->rebuilt[k] + position * width_ + within;
      }
      decoder.Add(position_, bytes, piece, out);
    }
    bytes += piece;
    size -= piece;
    offset_ += piece;
  }
}

void ParityRebuilder::EndBody() { current_ = nullptr; }

bool ParityRebuilder::Finish() {
  failed_.clear();
  for (auto& [number, group] : groups_) {
    bool complete = true;
    // One good body not given fails every lost part of its group, as each rebuilt byte depends on
    // all the survivors.
    for (const std::uint32_t m : group->good) complete = complete && given_[MemberPart(layout_, number, m)];
    std::uint8_t* out[kMostCodeShards];
    for (std::uint32_t s = 0; s < layout_.stripes && complete; ++s) {
      const ParityDecoderTables& decoder = *group->decoders[s];
      if (!decoder.Valid()) {
        complete = false;
        break;
      }
      for (std::size_t k = 0; k < group->rebuilt.size(); ++k) out[k] = group->rebuilt[k] + std::size_t{s} * width_;
      for (std::size_t k = 0; k < group->parity[s].size(); ++k) {
        const std::uint32_t position = static_cast<std::uint32_t>(group->good.size() + k);
        decoder.Add(position, set_.Stripe(number, group->parity[s][k] * layout_.stripes + s), width_, out);
      }
    }
    for (const std::uint32_t m : group->lost) {
      const std::uint32_t part = MemberPart(layout_, number, m);
      std::vector<std::uint8_t>& body = bodies_[part];
      const std::optional<BodyEntry> entry = set_.Entry(part);
      // The bytes after the manifest's length are padding and must come out as zeros. The CRC
      // covers only the shorter length, so it would not notice a wrong tail.
      bool holds = complete && entry && entry->length <= body.size() &&
                   std::all_of(body.begin() + entry->length, body.end(), [](std::uint8_t b) { return b == 0; });
      if (holds) {
        body.resize(entry->length);
        holds = Crc32(0, body.data(), body.size()) == entry->crc;
      }
      if (!holds) failed_.push_back(part);
    }
  }
  std::sort(failed_.begin(), failed_.end());
  return failed_.empty();
}

// An unknown part gives an empty view. A failed part still gives its bytes, so ask failed() first;
// the view lasts only as long as the rebuilder.
std::string_view ParityRebuilder::Body(std::uint32_t data_part) const {
  const auto body = bodies_.find(data_part);
  if (body == bodies_.end()) return {};
  return std::string_view(reinterpret_cast<const char*>(body->second.data()), body->second.size());
}

}  // namespace dovetrax
