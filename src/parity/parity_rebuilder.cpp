// ParityRebuilder. At each stripe position of a group the code takes the
// group's sound members and, for each lost one, one parity stripe of that
// position; positions with the same parity shards share one decoder.
#include "parity/parity_rebuilder.h"

#include <algorithm>

namespace dovetrax {

// The working state of one group, from the constructor to Finish. The decoders count their inputs
// by position: the good members come first, in order, then the chosen parity shards of the stripe
// position. Each input is worked into the buffers of all lost members at once, and the marks of
// what was given let Finish tell whether anything is wanting.
struct ParityRebuilder::Group {
  std::uint32_t members = 0;
  std::vector<std::uint32_t> lost;  // member indices, in order
  std::vector<std::uint32_t> good;  // member indices, in order
  std::vector<std::uint32_t> shards[kParityStripes];
  std::shared_ptr<ParityDecoderTables> decoders[kParityStripes];
  std::vector<std::vector<std::uint8_t>> bodies;  // per lost member: S x W bytes
  std::vector<bool> body_given;                   // per good member
  std::uint32_t stripes_given[kParityStripes] = {};
  std::map<std::uint32_t, bool> parity_given;  // by parity part number
};

// Without a layout no group is set up, and AddBody and AddParity then take nothing. An index past
// the plan's groups throws.
ParityRebuilder::ParityRebuilder(const ParitySurvey& survey, const ParityPlan& plan,
                                 const std::vector<std::size_t>& groups)
    : survey_(survey), plan_(plan), layout_(plan.layout.value_or(ParityLayout{})), width_(StripeLength(layout_)) {
  if (!plan.layout) return;
  for (const std::size_t index : groups) {
    const ParityPlan::Group& planned = plan.groups.at(index);
    auto group = std::make_unique<Group>();
    group->members = GroupSize(layout_, planned.number);
    group->lost = planned.lost;
    for (std::uint32_t m = 0; m < group->members; ++m) {
      // The search needs the lost members sorted. The good ones come out sorted too, which
      // NeedsBody and AddBody rely on.
      if (!std::binary_search(group->lost.begin(), group->lost.end(), m)) group->good.push_back(m);
    }
    group->body_given.assign(group->good.size(), false);
    for (std::uint32_t s = 0; s < layout_.stripes; ++s) {
      group->shards[s] = planned.shards[s];
      // With shards 0,1 then 0,1 then 0,2 then 0,1, positions 0, 1 and 3 share one decoder and
      // position 2 gets its own.
      for (std::uint32_t earlier = 0; earlier < s && !group->decoders[s]; ++earlier) {
        if (group->shards[earlier] == group->shards[s]) group->decoders[s] = group->decoders[earlier];
      }
      if (!group->decoders[s]) {
        group->decoders[s] = std::make_shared<ParityDecoderTables>(group->members, layout_.parity_shards,
                                                                   group->lost, group->shards[s]);
      }
    }
    // Full size and zero from the start, as the inputs are added in piece by piece and Trim
    // expects zero padding after the text.
    group->bodies.assign(group->lost.size(), std::vector<std::uint8_t>(std::size_t{width_} * layout_.stripes, 0));
    groups_.emplace(planned.number, std::move(group));
  }
}

// Defined here because deleting a group needs its complete type, which only this file has.
ParityRebuilder::~ParityRebuilder() = default;

// True for the sound members of the groups being rebuilt, and still true after the body was given.
// The range is checked before the number is turned into a group.
bool ParityRebuilder::NeedsBody(std::uint32_t part) const {
  if (part < 1 || part > layout_.data_parts) return false;
  const auto group = groups_.find(GroupOf(layout_, part));
  if (group == groups_.end()) return false;
  const std::vector<std::uint32_t>& good = group->second->good;
  return std::binary_search(good.begin(), good.end(), MemberIndex(layout_, part));
}

void ParityRebuilder::AddBody(std::uint32_t part, std::string_view body) {
  if (!NeedsBody(part)) return;
  Group& group = *groups_.at(GroupOf(layout_, part));
  const std::uint32_t member = MemberIndex(layout_, part);
  // The place among the good members, not the member index: with 4 members and member 1 lost,
  // member 3 is at position 2.
  const auto position = static_cast<std::uint32_t>(
      std::lower_bound(group.good.begin(), group.good.end(), member) - group.good.begin());
  const BodyFacts* measured = survey_.Body(part);
  // The body must be the one the survey measured, and is taken once, as a second time would spoil
  // the sums. A body turned away stays marked as not given, so Finish fails the group. The CRC-32
  // comes last because it reads the whole body.
  if (group.body_given[position] || measured == nullptr || body.size() != measured->length ||
      body.size() > std::uint64_t{width_} * layout_.stripes || Crc32(body) != measured->crc) {
    return;
  }
  group.body_given[position] = true;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
  std::uint8_t* out[kMostCodeShards];
  // The padding of a short body adds nothing.
  for (std::uint32_t s = 0; s < layout_.stripes && std::size_t{s} * width_ < body.size(); ++s) {
    // The last stripe may be short: with a width of 100, a body of 250 bytes gives 100, 100 and
    // 50, and later stripes are skipped.
    const std::size_t size = std::min<std::size_t>(width_, body.size() - std::size_t{s} * width_);
    for (std::size_t k = 0; k < group.bodies.size(); ++k) out[k] = group.bodies[k].data() + std::size_t{s} * width_;
    if (group.decoders[s]->Valid()) group.decoders[s]->Add(position, bytes + std::size_t{s} * width_, size, out);
  }
}

void ParityRebuilder::AddParity(const ParityPart& part) {
  const auto counted = plan_.parity.find(part.number);
  // Copies with the same number can differ, so the CRC-32 must be that of the copy the plan
  // counted. A part read without its stripes fails the size check.
  if (counted == plan_.parity.end() || survey_.parity()[counted->second].crc != part.crc ||
      !(part.layout == layout_) || part.stripes.size() != std::size_t{part.place.stripe_count} * width_) {
    return;
  }
  const auto found = groups_.find(part.place.group);
  if (found == groups_.end()) return;
  Group& group = *found->second;
  // Looking up a number not met before enters it as false, so only a repeated part returns here.
  if (group.parity_given[part.number]) return;
  group.parity_given[part.number] = true;
  std::uint8_t* out[kMostCodeShards];
  for (std::uint32_t k = 0; k < part.place.stripe_count; ++k) {
    const std::uint32_t stripe = part.place.first_stripe + k;
    // Undoes the numbering in ShardsAt: with 4 stripes, stripe 7 is shard 1 at position 3.
    const std::uint32_t p = stripe / layout_.stripes;
    const std::uint32_t s = stripe % layout_.stripes;
    const std::vector<std::uint32_t>& shards = group.shards[s];
    const auto used = std::find(shards.begin(), shards.end(), p);
    // A part may carry stripes the plan did not choose; they are passed over and not counted.
    if (used == shards.end() || !group.decoders[s]->Valid()) continue;
    // Parity follows the good members: with 3 good ones and shards 0 and 2 chosen, shard 2 is at
    // position 3 + 1 = 4.
    const auto position = static_cast<std::uint32_t>(group.good.size() + (used - shards.begin()));
    for (std::size_t b = 0; b < group.bodies.size(); ++b) out[b] = group.bodies[b].data() + std::size_t{s} * width_;
    group.decoders[s]->Add(position, part.stripes.data() + std::size_t{k} * width_, width_, out);
    ++group.stripes_given[s];
  }
}

// A rebuilt body: its lines with CR LF, then nothing but the zero padding
// to S x W bytes; cut to its lines and measured. Nothing when it is not
// that, or not what the manifests agree on.
std::optional<BodyFacts> ParityRebuilder::Trim(std::uint32_t part, std::vector<std::uint8_t>& body) const {
  // Searches from the end for the last byte that is not zero. A buffer of zeros only is no body.
  const auto last = std::find_if(body.rbegin(), body.rend(), [](std::uint8_t b) { return b != 0; });
  if (last == body.rend()) return std::nullopt;
  // The count of bytes up to and including that one: a, CR, LF, 0, 0 gives 3.
  const std::size_t length = static_cast<std::size_t>(body.rend() - last);
  if (length < 2 || length > layout_.longest_body || body[length - 1] != '\n' || body[length - 2] != '\r') {
    return std::nullopt;
  }
  // Cuts the group's own buffer, so Body returns the text without padding afterwards.
  body.resize(length);
  BodyFacts facts = MeasureBody(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  const auto expected = plan_.expected.find(part);
  if (expected != plan_.expected.end() && !(expected->second == BodyEntry{facts.length, facts.crc})) {
    return std::nullopt;
  }
  return facts;
}

// Call it after the bodies and parity parts were given. One missing input fails all lost parts of
// its group, but other groups still count. True when no part failed.
bool ParityRebuilder::Finish() {
  rebuilt_.clear();
  failed_.clear();
  std::map<std::uint32_t, BodyFacts> trimmed;
  for (auto& [number, group] : groups_) {
    bool complete = std::all_of(group->body_given.begin(), group->body_given.end(), [](bool given) { return given; });
    for (std::uint32_t s = 0; s < layout_.stripes; ++s) {
      // Each chosen shard must have arrived; the count rises only for those.
      complete = complete && group->decoders[s]->Valid() && group->stripes_given[s] == group->shards[s].size();
    }
    for (std::size_t k = 0; k < group->lost.size(); ++k) {
      const std::uint32_t part = MemberPart(layout_, number, group->lost[k]);
      std::optional<BodyFacts> facts = complete ? Trim(part, group->bodies[k]) : std::nullopt;
      if (facts) {
        trimmed.emplace(part, std::move(*facts));
      } else {
        failed_.push_back(part);
      }
    }
  }
  // Each rebuilt body must be sound at its place. Where no part came to
  // tell the lines per part, the rebuilt ones tell it.
  std::optional<std::uint32_t> lines_per_part = plan_.lines_per_part;
  if (!lines_per_part) {
    std::vector<const BodyFacts*> facts(layout_.data_parts, nullptr);
    // The pointers lead into `trimmed`, which does not change while they are used.
    for (const auto& [part, f] : trimmed) facts[part - 1] = &f;
    lines_per_part = LinesPerPart(facts);
    if (!lines_per_part && layout_.data_parts == 1 && !trimmed.empty()) lines_per_part = trimmed.begin()->second.lines;
  }
  for (const auto& [part, facts] : trimmed) {
    // Without a known count of lines no rebuilt part passes.
    const bool sound = lines_per_part && BodySound(facts, part, layout_.data_parts, *lines_per_part);
    (sound ? rebuilt_ : failed_).push_back(part);
  }
  // Failures were added in two rounds, by group and then by part, so they are put in order here.
  std::sort(failed_.begin(), failed_.end());
  return failed_.empty();
}

// A view into the rebuilder's own buffer, good only while the rebuilder lives. Empty for a part
// that is not being rebuilt. Before Finish, or for a part that failed, it may be unfinished bytes
// with padding, so the result of Finish comes first.
std::string_view ParityRebuilder::Body(std::uint32_t part) const {
  const auto group = groups_.find(GroupOf(layout_, part));
  if (group == groups_.end()) return {};
  const std::vector<std::uint32_t>& lost = group->second->lost;
  const auto at = std::find(lost.begin(), lost.end(), MemberIndex(layout_, part));
  if (at == lost.end()) return {};
  const std::vector<std::uint8_t>& body = group->second->bodies[static_cast<std::size_t>(at - lost.begin())];
  return std::string_view(reinterpret_cast<const char*>(body.data()), body.size());
}

}  // namespace dovetrax
