// Parity made in passes within a memory budget: the runs of parity parts
// cover the set once, in order, each within the budget, and each run's
// encoder makes the same stripes as one encoder of the whole set.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace dovetrax
