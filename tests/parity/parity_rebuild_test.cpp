// Parity of whole sets: every loss the parity covers is rebuilt byte for
// byte, damaged parts are found by their own line checks and rebuilt, and
// a loss beyond the parity is refused with what is still needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "parity/fixtures/parity_sets.h"

namespace dovetrax {
namespace {

// Lists the group's data parts by their numbers in the set, which start at 1; the tests subtract 1
// to index `came` and `set.bodies`.
std::vector<std::uint32_t> Members(const ParityLayout& layout, std::uint32_t group) {
  std::vector<std::uint32_t> parts;
  for (std::uint32_t m = 0; m < GroupSize(layout, group); ++m) parts.push_back(MemberPart(layout, group, m));
  return parts;
}

// The rebuilt parts that differ from what was sent.
std::vector<std::uint32_t> Wrong(const ParityFixtureSet& set, const Recovered& r) {
  // Looks only at the parts the plan calls lost, where `r.bodies[k]` belongs to `r.plan.lost[k]`.
  // With nothing lost the answer is empty too, so callers also check the plan or `rebuilt`.
  std::vector<std::uint32_t> wrong;
  for (std::size_t k = 0; k < r.plan.lost.size(); ++k) {
    const std::uint32_t i = r.plan.lost[k];
    if (r.bodies[k] != JoinedBody(set.bodies[i - 1])) wrong.push_back(i);
  }
  return wrong;
}

// Calls `each` with every choice of 1 to `most` of the parts.
template <typename Each>
void EveryChoice(const std::vector<std::uint32_t>& parts, std::uint32_t most, Each each) {
  const std::size_t n = parts.size();
  // Bit b of the mask stands for parts[b], and starting at 1 leaves out the empty choice. For
  // three parts and `most` 2, masks 1 to 7 are tried and 7 is skipped, which gives six choices.
  // The work doubles with each part: 11 parts take 2047 masks, so this suits small groups only.
  for (std::uint64_t mask = 1; mask < (std::uint64_t{1} << n); ++mask) {
    if (static_cast<std::uint32_t>(__builtin_popcountll(mask)) > most) continue;
    std::vector<std::uint32_t> chosen;
    for (std::size_t b = 0; b < n; ++b) {
      if (mask >> b & 1) chosen.push_back(parts[b]);
    }
    each(chosen);
  }
}

constexpr std::uint32_t kSmallK = 4;

TEST(ParityRebuildTest, EveryChoiceOfUpToPLostPartsOfAGroupIsRebuiltInSmallSets) {
  for (const std::uint32_t n : {1u, 2u, 11u}) {
    for (const std::uint32_t p : {1u, 3u, 8u}) {
      SCOPED_TRACE("N " + std::to_string(n) + ", P " + std::to_string(p));
      const ParityFixtureSet set = MakeParitySet(n, p, kSmallK, n * 100 + p);
      ASSERT_EQ(set.parity_parts.size(), ParityParts(set.layout));
      // Counted so that the test cannot pass by never calling the check.
      int choices = 0;
      for (std::uint32_t g = 1; g <= set.layout.groups; ++g) {
        EveryChoice(Members(set.layout, g), p, [&](const std::vector<std::uint32_t>& lost) {
          Arrived came = AllArrived(set);
          for (const std::uint32_t i : lost) came[i - 1].reset();
          const Recovered r = Recover(set, came);
          ++choices;
          EXPECT_EQ(r.plan.missing, lost);
          EXPECT_TRUE(r.rebuilt);
          EXPECT_TRUE(Wrong(set, r).empty());
        });
      }
      EXPECT_GT(choices, 0);
    }
  }
}

TEST(ParityRebuildTest, RandomLossesOfUpToPPartsInEveryGroupOfLargeSetsAreRebuilt) {
  for (const std::uint32_t n : {254u, 600u}) {
    for (const std::uint32_t p : {1u, 3u, 8u}) {
      SCOPED_TRACE("N " + std::to_string(n) + ", P " + std::to_string(p));
      const ParityFixtureSet set = MakeParitySet(n, p, kSmallK, n + p);
      EXPECT_GT(set.layout.groups, 1u);
      // A fixed seed for each N and P, so a failing round can be run again with the same losses.
      std::mt19937 random(n * p);
      for (int round = 0; round < 4; ++round) {
        Arrived came = AllArrived(set);
        std::vector<std::uint32_t> lost;
        for (std::uint32_t g = 1; g <= set.layout.groups; ++g) {
          std::vector<std::uint32_t> members = Members(set.layout, g);
          std::shuffle(members.begin(), members.end(), random);
          // Draws 0 to P losses for the group. The min keeps resize from growing a short list,
          // which would add zeros that are no part numbers.
          members.resize(std::min<std::size_t>(members.size(), random() % (p + 1)));
          lost.insert(lost.end(), members.begin(), members.end());
        }
        // Losses were gathered group by group, while the plan lists the missing parts in ascending
        // order.
        std::sort(lost.begin(), lost.end());
        for (const std::uint32_t i : lost) came[i - 1].reset();
        const Recovered r = Recover(set, came);
        EXPECT_EQ(r.plan.missing, lost);
        EXPECT_EQ(r.plan.shortfall, 0u);
        // A round may draw no loss in any group; nothing is rebuilt then, and `rebuilt` stays
        // false.
        EXPECT_EQ(r.rebuilt, !lost.empty());
        EXPECT_TRUE(Wrong(set, r).empty());
      }
    }
  }
}

// A body changed on the way, as a message system does it.
struct Damage {
  const char* what;
  void (*apply)(std::vector<std::string>& lines);
};

// The swap takes character 21 when 10 and 20 are equal, as swapping equal characters would change
// nothing. The indexes need a body of at least eight lines.
const Damage kDamages[] = {
    {"a changed character", [](std::vector<std::string>& l) { l[3][10] = l[3][10] == 'A' ? 'B' : 'A'; }},
    {"two characters swapped, the byte sum kept",
     [](std::vector<std::string>& l) { std::swap(l[4][10], l[4][20] == l[4][10] ? l[4][21] : l[4][20]); }},
    {"a cut line", [](std::vector<std::string>& l) { l[5].resize(20); }},
    {"a dropped line", [](std::vector<std::string>& l) { l.erase(l.begin() + 7); }},
    {"the last line dropped", [](std::vector<std::string>& l) { l.pop_back(); }},
    {"a line doubled", [](std::vector<std::string>& l) { l.insert(l.begin() + 2, l[2]); }},
};

TEST(ParityRebuildTest, DamagedPartsAreFoundByTheirOwnLineChecksAndRebuilt) {
  const ParityFixtureSet set = MakeParitySet(11, 3, kSmallK, 7);
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    Arrived came = AllArrived(set);
    // Damages a copy, so that `set` keeps the true body for Wrong to compare with.
    std::vector<std::string> lines = set.bodies[1];
    damage.apply(lines);
    came[1] = JoinedBody(lines);  // part 2 damaged
    came[4].reset();              // part 5 missing
    const Recovered r = Recover(set, came);
    EXPECT_EQ(r.plan.damaged, std::vector<std::uint32_t>{2});
    EXPECT_EQ(r.plan.missing, std::vector<std::uint32_t>{5});
    // Damaged and missing parts are lost alike and use up the same parity: two losses here, within
    // P 3.
    EXPECT_EQ(r.plan.lost, (std::vector<std::uint32_t>{2, 5}));
    EXPECT_TRUE(r.rebuilt);
    EXPECT_TRUE(Wrong(set, r).empty());
  }
  // The last part without its end line is damaged too.
  Arrived came = AllArrived(set);
  std::vector<std::string> last = set.bodies[10];
  last.pop_back();
  came[10] = JoinedBody(last);
  const Recovered r = Recover(set, came);
  EXPECT_EQ(r.plan.damaged, std::vector<std::uint32_t>{11});
  EXPECT_TRUE(r.rebuilt);
  EXPECT_TRUE(Wrong(set, r).empty());
}

TEST(ParityRebuildTest, APartAtAnotherPlaceIsDamagedThere) {
  // Part 3's lines, sound where they belong, came as part 4.
  const ParityFixtureSet set = MakeParitySet(11, 3, kSmallK, 8);
  Arrived came = AllArrived(set);
  // Part 3 is also present at its own place, so part 4 is the only loss. Its lines are whole, and
  // only the place they came in shows that they are wrong.
  came[3] = JoinedBody(set.bodies[2]);
  const Recovered r = Recover(set, came);
  EXPECT_EQ(r.plan.damaged, std::vector<std::uint32_t>{4});
  EXPECT_TRUE(r.rebuilt);
  EXPECT_TRUE(Wrong(set, r).empty());
}

TEST(ParityRebuildTest, NothingLostNeedsNothing) {
  const ParityFixtureSet set = MakeParitySet(11, 3, kSmallK, 9);
  const Recovered r = Recover(set, AllArrived(set));
  EXPECT_TRUE(r.plan.lost.empty());
  EXPECT_EQ(r.plan.shortfall, 0u);
  // The plan gives the lines of a full part, 14 x 4 = 56, even when there is nothing to rebuild.
  EXPECT_EQ(r.plan.lines_per_part, 14 * kSmallK);
}

TEST(ParityRebuildTest, MoreLossesThanParityAreRefusedWithWhatIsStillNeeded) {
  for (const std::uint32_t p : {1u, 3u, 8u}) {
    SCOPED_TRACE("P " + std::to_string(p));
    const ParityFixtureSet set = MakeParitySet(254, p, kSmallK, p);
    const std::vector<std::uint32_t> group1 = Members(set.layout, 1);
    const std::vector<std::uint32_t> group2 = Members(set.layout, 2);
    // The largest case below loses P + 2 parts of group 1.
    ASSERT_GE(group1.size(), p + 2);
    struct Case {
      std::uint32_t lost_in_group1, lost_in_group2, shortfall;
    };
    // The shortfall is the sum, over the groups, of the losses beyond P. With P 3, four lost in
    // each group need 1 + 1 = 2 more; four in group 1 and three in group 2 need 1. Parity of one
    // group cannot make up for losses in another.
    for (const Case c : {Case{p + 1, 0, 1}, Case{p + 2, 0, 2}, Case{p + 1, p + 1, 2}, Case{p + 1, p, 1}}) {
      Arrived came = AllArrived(set);
      for (std::uint32_t k = 0; k < c.lost_in_group1; ++k) came[group1[k] - 1].reset();
      for (std::uint32_t k = 0; k < c.lost_in_group2; ++k) came[group2[k] - 1].reset();
      const Recovered r = Recover(set, came);
      EXPECT_EQ(r.plan.missing.size(), c.lost_in_group1 + c.lost_in_group2);
      EXPECT_EQ(r.plan.shortfall, c.shortfall);
      // Nothing counts as rebuilt while any group falls short, even in the last case, where group
      // 2 alone could be restored.
      EXPECT_FALSE(r.rebuilt);
    }
  }
}

TEST(ParityRebuildTest, ALostParityPartCountsAgainstItsGroupOnly) {
  const std::uint32_t p = 3;
  ParityFixtureSet set = MakeParitySet(254, p, kSmallK, 11);
  ASSERT_GT(set.layout.groups, 1u);
  // Parity part 1 carries stripes of group 1 only: with it gone, group 1
  // has P - 1 parity stripes at some positions.
  set.parity_parts[0].clear();
  const std::vector<std::uint32_t> group1 = Members(set.layout, 1);
  const std::vector<std::uint32_t> group2 = Members(set.layout, 2);
  Arrived came = AllArrived(set);
  // Group 2 still has all its parity and can lose P = 3 parts, while group 1 can now lose only 2.
  for (std::uint32_t k = 0; k < p; ++k) came[group2[k] - 1].reset();
  for (std::uint32_t k = 0; k < p - 1; ++k) came[group1[k] - 1].reset();
  Recovered r = Recover(set, came);
  EXPECT_EQ(r.plan.shortfall, 0u);
  EXPECT_TRUE(r.rebuilt);
  EXPECT_TRUE(Wrong(set, r).empty());
  // A third loss in group 1 would be covered if parity part 1 were there; without it, one more
  // part is needed.
  came[group1[p - 1] - 1].reset();
  r = Recover(set, came);
  EXPECT_EQ(r.plan.shortfall, 1u);
}

TEST(ParityRebuildTest, ASetWithoutParityNeedsEveryLostPart) {
  ParityFixtureSet set = MakeParitySet(11, 3, kSmallK, 5);
  set.parity_parts.clear();
  Arrived came = AllArrived(set);
  came[0].reset();
  came[9].reset();
  const Recovered r = Recover(set, came);
  EXPECT_EQ(r.plan.missing, (std::vector<std::uint32_t>{1, 10}));
  // The layout is known only from the parity parts' manifests. With none of them the plan has no
  // layout, and each of the two lost parts has to come again.
  EXPECT_FALSE(r.plan.layout);
  EXPECT_EQ(r.plan.shortfall, 2u);
}

}  // namespace
}  // namespace dovetrax
