// Parity made in passes within a memory budget: the runs of parity parts
// cover the set once, in order, each within the budget, and each run's
// encoder makes the same stripes as one encoder of the whole set; so do
// encoders of chosen groups, fed whole bodies of different groups on
// several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "parity/fixtures/parity_sets.h"

namespace dovetrax {
namespace {

TEST(ParityPassesTest, RunsCoverEveryPartOnceWithinTheBudget) {
  const ParityFixtureSet set = MakeParitySet(600, 8, 4, 31);
  ASSERT_GT(set.layout.groups, 2u);
  const std::uint64_t width = StripeLength(set.layout);
  for (const std::uint64_t budget : {std::uint64_t{1}, 5 * width, 37 * width, std::uint64_t{1} << 30}) {
    SCOPED_TRACE(budget);
    const auto passes = ParityPasses(set.layout, budget);
    std::uint32_t next = 1;
    for (const auto& [first, end] : passes) {
      EXPECT_EQ(first, next);
      EXPECT_GT(end, first);
      std::uint64_t held = 0;
      for (std::uint32_t j = first; j < end; ++j) held += PlaceOf(set.layout, j).stripe_count * width;
      EXPECT_TRUE(held <= budget || end == first + 1) << first << "-" << end;
      next = end;
    }
    EXPECT_EQ(next, ParityParts(set.layout) + 1);
    if (budget == std::uint64_t{1} << 30) {
      EXPECT_EQ(passes.size(), 1u);
    }
  }
}

TEST(ParityPassesTest, EveryRunMakesTheStripesOfTheWholeSet) {
  const ParityFixtureSet set = MakeParitySet(600, 8, 4, 32);
  const auto feed = [&](ParityEncoder& encoder) {
    for (std::uint32_t i = 1; i <= set.bodies.size(); ++i) {
      encoder.BeginBody(i);
      for (const std::string& line : set.bodies[i - 1]) encoder.AddLine(line);
      encoder.EndBody();
    }
  };
  ParityEncoder whole(set.layout);
  feed(whole);
  const std::uint64_t width = StripeLength(set.layout);
  const auto passes = ParityPasses(set.layout, 11 * width);
  ASSERT_GT(passes.size(), 3u);
  for (const auto& [first, end] : passes) {
    ParityEncoder run(set.layout, first, end);
    feed(run);
    ASSERT_TRUE(run.fits());
    for (std::uint32_t j = first; j < end; ++j) {
      const std::size_t bytes = std::size_t{PlaceOf(set.layout, j).stripe_count} * width;
      EXPECT_TRUE(std::equal(run.PartStripes(j), run.PartStripes(j) + bytes, whole.PartStripes(j))) << j;
    }
    for (std::uint32_t g = 1; g <= set.layout.groups; ++g) EXPECT_EQ(run.Entries(g), whole.Entries(g));
  }
}

TEST(ParityPassesTest, GroupsFedOnThreadsOfTheirOwnMakeTheStripesOfTheWholeSet) {
  const ParityFixtureSet set = MakeParitySet(600, 8, 4, 33);
  const std::uint32_t groups = set.layout.groups;
  ASSERT_GT(groups, 2u);
  std::vector<std::string> bodies;
  for (const std::vector<std::string>& lines : set.bodies) bodies.push_back(JoinedBody(lines));
  ParityEncoder whole(set.layout);
  for (std::uint32_t i = 1; i <= bodies.size(); ++i) {
    whole.BeginBody(i);
    whole.AddText(bodies[i - 1]);
    whole.EndBody();
  }
  // Groups 1 and 2 in one encoder, each group's bodies on a thread of its
  // own, the last part first; the last group, half of its parts, alone.
  std::vector<std::uint32_t> first_two = GroupParityParts(set.layout, 1);
  for (const std::uint32_t j : GroupParityParts(set.layout, 2)) first_two.push_back(j);
  ParityEncoder two(set.layout, first_two);
  const std::vector<std::uint32_t> last_group = GroupParityParts(set.layout, groups);
  ASSERT_GT(last_group.size(), 1u);
  const std::vector<std::uint32_t> half(last_group.begin(), last_group.begin() + last_group.size() / 2);
  ParityEncoder last(set.layout, half);
  EXPECT_TRUE(two.Makes(1) && two.Makes(2) && !two.Makes(3) && last.Makes(groups) && !last.Makes(1));
  const auto feed = [&](ParityEncoder& encoder, std::uint32_t group) {
    std::vector<std::uint32_t> members;
    for (std::uint32_t m = 0; m < GroupSize(set.layout, group); ++m) members.push_back(MemberPart(set.layout, group, m));
    std::reverse(members.begin(), members.end());
    for (const std::uint32_t i : members) {
      const std::string& body = bodies[i - 1];
      encoder.AddBody(i, reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    }
  };
  EXPECT_FALSE(two.fits());
  {
    std::thread one([&] { feed(two, 1); });
    std::thread other([&] { feed(two, 2); });
    std::thread third([&] { feed(last, groups); });
    one.join();
    other.join();
    third.join();
  }
  ASSERT_TRUE(two.fits());
  ASSERT_TRUE(last.fits());
  const std::uint64_t width = StripeLength(set.layout);
  const auto same = [&](const ParityEncoder& encoder, const std::vector<std::uint32_t>& parts) {
    for (const std::uint32_t j : parts) {
      const std::size_t bytes = std::size_t{PlaceOf(set.layout, j).stripe_count} * width;
      EXPECT_TRUE(std::equal(encoder.PartStripes(j), encoder.PartStripes(j) + bytes, whole.PartStripes(j))) << j;
      EXPECT_EQ(encoder.Entries(PlaceOf(set.layout, j).group), whole.Entries(PlaceOf(set.layout, j).group)) << j;
    }
  };
  same(two, first_two);
  same(last, half);
  // A body given twice, or one too long, and the layout no longer fits.
  last.AddBody(MemberPart(set.layout, groups, 0), reinterpret_cast<const std::uint8_t*>(bodies[0].data()), 10);
  EXPECT_FALSE(last.fits());
  ParityEncoder longer(set.layout, GroupParityParts(set.layout, 1));
  bodies[0].resize(set.layout.longest_body + 1, 'A');
  feed(longer, 1);
  EXPECT_FALSE(longer.fits());
}

}  // namespace
}  // namespace dovetrax
