// ParityEncoder: a body's byte at offset o lies in stripe position o / W; it
// is added into the parity shards of that position that the run makes, at
// the same offset. Parity stripe q of a group is shard q / S of position
// q % S, so a run's stripes q0 .. q1 - 1 of a group are, at each position,
// a run of shards.
#include "parity/parity_encoder.h"

#include <algorithm>

namespace dovetrax {

namespace {
// ceil((stripe - s) / S), or 0 when the stripe is not past s.
std::uint32_t CeilDiv(std::uint32_t stripe, std::uint32_t s, std::uint32_t stripes) {
  // The lowest shard p whose stripe p x S + s is not before `stripe`. With S = 4, s = 1 and stripe
  // 6 it is (6 - 1 + 3) / 4 = 2, since shard 1 is stripe 5. The test keeps the unsigned
  // subtraction from wrapping.
  return stripe > s ? (stripe - s + stripes - 1) / stripes : 0;
}

std::vector<std::uint32_t> PartRun(std::uint32_t first, std::uint32_t end) {
  std::vector<std::uint32_t> parts;
  for (std::uint32_t j = first; j < end; ++j) parts.push_back(j);
  return parts;
}
}  // namespace

std::vector<std::pair<std::uint32_t, std::uint32_t>> ParityPasses(const ParityLayout& layout, std::uint64_t budget) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> passes;
  const std::uint32_t parts = ParityParts(layout);
  const std::uint64_t width = StripeLength(layout);
  std::uint32_t first = 1;
  std::uint64_t held = 0;
  for (std::uint32_t j = 1; j <= parts; ++j) {
    const std::uint64_t bytes = std::uint64_t{PlaceOf(layout, j).stripe_count} * width;
    // A run is closed before the part that would overfill it; j > first lets a part larger than
    // the whole budget still have a run of its own. With parts of 24 MiB and a budget of 64 MiB,
    // 24 + 24 + 24 is too much, so the first run is [1, 3).
    if (j > first && held + bytes > budget) {
      passes.emplace_back(first, j);
      first = j;
      held = 0;
    }
    held += bytes;
  }
  passes.emplace_back(first, parts + 1);
  return passes;
}

std::vector<std::uint32_t> GroupParityParts(const ParityLayout& layout, std::uint32_t group) {
  std::vector<std::uint32_t> parts;
  const std::uint32_t total = ParityParts(layout);
  for (std::uint32_t j = group; j <= total; j += layout.groups) parts.push_back(j);
  return parts;
}

ParityEncoder::ParityEncoder(const ParityLayout& layout, std::uint32_t first, std::uint32_t end)
    : layout_(layout), width_(StripeLength(layout)), groups_(layout.groups) {
  SetUp(PartRun(first, end), true);
}

ParityEncoder::ParityEncoder(const ParityLayout& layout, const std::vector<std::uint32_t>& parity_parts)
    : layout_(layout), width_(StripeLength(layout)), groups_(layout.groups) {
  SetUp(parity_parts, false);
}

void ParityEncoder::SetUp(const std::vector<std::uint32_t>& parity_parts, bool every_manifest) {
  // A run of part numbers holds a run of stripes of each group.
  for (GroupParity& group : groups_) group.first_stripe = GroupParityStripes(layout_);
  // Each group starts with an empty range, its first stripe at the group's total and its end at 0,
  // so a group with no part listed stays empty and is not made below.
  for (const std::uint32_t j : parity_parts) {
    const ParityPlace place = PlaceOf(layout_, j);
    GroupParity& group = groups_[place.group - 1];
    group.first_stripe = std::min(group.first_stripe, place.first_stripe);
    group.end_stripe = std::max(group.end_stripe, place.first_stripe + place.stripe_count);
  }
  for (std::uint32_t g = 1; g <= layout_.groups; ++g) {
    GroupParity& group = groups_[g - 1];
    const std::uint32_t members = GroupSize(layout_, g);
    const bool made = group.first_stripe < group.end_stripe;
    if (made || every_manifest) {
      group.entries.resize(members);
      group.given.assign(members, 0);
    }
    if (!made) continue;
    group.stripes.assign(std::size_t{group.end_stripe - group.first_stripe} * width_, 0);
    // For stripes [2, 7) and S = 4, positions 0 and 1 make shard 1 (stripes 4 and 5), position 2
    // makes shards 0 and 1 (stripes 2 and 6) and position 3 makes shard 0 (stripe 3).
    for (std::uint32_t s = 0; s < layout_.stripes; ++s) {
      // Shards p with first_stripe <= p x S + s < end_stripe.
      const std::uint32_t low = CeilDiv(group.first_stripe, s, layout_.stripes);
      const std::uint32_t high = CeilDiv(group.end_stripe, s, layout_.stripes);
      if (high <= low) continue;
      // Groups of the same size share tables. The map owns them by pointer, so the plain pointers
      // in the slices hold while it grows.
      std::unique_ptr<ParityEncoderTables>& tables = tables_[{members, low, high - low}];
      if (!tables) tables = std::make_unique<ParityEncoderTables>(members, layout_.parity_shards, low, high - low);
      group.slices[s] = Slice{low, high - low, tables.get()};
    }
  }
}

bool ParityEncoder::Begin(Cursor& cursor, std::uint32_t data_part) {
  cursor = Cursor{};
  cursor.part = data_part;
  if (data_part < 1 || data_part > layout_.data_parts) {
    // Bodies may be added on several threads, hence the atomic. Relaxed order is enough: the flag
    // only ever turns true and is read once they are done.
    stray_.store(true, std::memory_order_relaxed);
    return false;
  }
  cursor.group = &groups_[GroupOf(layout_, data_part) - 1];
  cursor.member = MemberIndex(layout_, data_part);
  return true;
}

void ParityEncoder::Add(Cursor& cursor, const std::uint8_t* bytes, std::size_t size) const {
  cursor.crc = Crc32(cursor.crc, bytes, size);
  GroupParity* group = cursor.group;
  if (group == nullptr) {
    cursor.offset += size;
    return;
  }
  // One body that is too long stops the parity of its whole group, but its CRC and offset still
  // run on, so its manifest entry stays complete.
  if (cursor.offset + size > layout_.longest_body) group->fits = false;
  if (group->stripes.empty() || !group->fits) {
    cursor.offset += size;
    return;
  }
  std::uint8_t* shards[kMostCodeShards];
  // Cuts the bytes at stripe borders. With W = 100, 150 bytes at offset 250 give 50 at position 2,
  // from byte 50 of the stripe, then 100 at position 3. A body that ends early adds nothing more,
  // which equals zeros there.
  while (size > 0) {
    const std::uint64_t position = cursor.offset / width_;
    const std::uint64_t within = cursor.offset % width_;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, width_ - within));
    const Slice& slice = group->slices[position];
    if (slice.count > 0) {
      for (std::uint32_t r = 0; r < slice.count; ++r) {
        const std::uint32_t stripe = (slice.first + r) * layout_.stripes + static_cast<std::uint32_t>(position);
        shards[r] = group->stripes.data() + std::size_t{stripe - group->first_stripe} * width_ + within;
      }
      slice.tables->Add(cursor.member, bytes, piece, shards);
    }
    bytes += piece;
    size -= piece;
    cursor.offset += piece;
  }
}

void ParityEncoder::End(const Cursor& cursor) {
  GroupParity* group = cursor.group;
  if (group == nullptr || group->entries.empty()) return;
  // The manifest lists the bodies in member order, whatever order they came in.
  if (group->given[cursor.member] != 0) {
    // The repeated bytes are already summed into any stripes the group has, so the group can only
    // be marked as unfit.
    group->fits = false;
  } else {
    group->given[cursor.member] = 1;
    ++group->given_count;
  }
  // The length is capped, not cut to 32 bits, where 5 GiB would turn into 1 GiB.
  group->entries[cursor.member] =
      BodyEntry{static_cast<std::uint32_t>(std::min<std::uint64_t>(cursor.offset, UINT32_MAX)), cursor.crc};
}

void ParityEncoder::BeginBody(std::uint32_t data_part) { Begin(cursor_, data_part); }

void ParityEncoder::AddBytes(const std::uint8_t* bytes, std::size_t size) { Add(cursor_, bytes, size); }

void ParityEncoder::EndBody() {
  End(cursor_);
  cursor_ = Cursor{};
}

// The cursor is local, which is what lets threads add bodies of different groups at once.
void ParityEncoder::AddBody(std::uint32_t data_part, const std::uint8_t* bytes, std::size_t size) {
  Cursor cursor;
  if (!Begin(cursor, data_part)) return;
  Add(cursor, bytes, size);
  End(cursor);
}

bool ParityEncoder::fits() const {
  if (stray_.load(std::memory_order_relaxed)) return false;
  for (const GroupParity& group : groups_) {
    if (!group.fits) return false;
    // Only groups with stripes must be complete; one kept for its manifest alone may lack bodies.
    if (!group.stripes.empty() && group.given_count != group.entries.size()) return false;
  }
  return true;
}

// Points into the encoder's own buffer. The part must be one this encoder makes, or the
// subtraction leaves the stripes held.
const std::uint8_t* ParityEncoder::PartStripes(std::uint32_t parity_part) const {
  const ParityPlace place = PlaceOf(layout_, parity_part);
  const GroupParity& group = groups_[place.group - 1];
  return group.stripes.data() + std::size_t{place.first_stripe - group.first_stripe} * width_;
}

}  // namespace dovetrax
