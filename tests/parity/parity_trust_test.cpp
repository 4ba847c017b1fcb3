// Parity is outside input: it never overrules a data part whose own line
// checks hold. Parity whose manifest disagrees with sound parts belongs to
// another text and is left out and named; the layout the sound parts
// confirm counts, not the first read; a rebuilt part is taken only when it
// is sound itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parity/fixtures/parity_sets.h"

namespace dovetrax {
namespace {

constexpr std::uint32_t kSmallK = 4;

// Parity of another text that an attacker made to pass for the set's: the
// same name, checksum and number of parts.
ParityFixtureSet AnotherText(std::uint32_t data_parts, std::uint32_t parity, std::uint32_t seed) {
  return MakeParitySet(data_parts, parity, kSmallK, seed);
}

std::vector<std::string> Files(const std::vector<std::vector<std::string>>& parity) {
  std::vector<std::string> names;
  for (std::size_t f = 0; f < parity.size(); ++f) names.push_back("P" + std::to_string(f + 1));
  return names;
}

std::vector<std::string> Named(const ParityPlan& plan) {
  std::vector<std::string> names;
  for (const ShortText& file : plan.other_text) names.push_back(file.str());
  return names;
}

TEST(ParityTrustTest, ParityOfAnotherTextOverrulesNoSoundPartAndIsNamed) {
  const ParityFixtureSet good = MakeParitySet(3, 4, kSmallK, 1);
  const ParityFixtureSet evil = AnotherText(3, 4, 2);
  ASSERT_EQ(evil.layout, good.layout);
  // Parts 1 and 3 came, part 2 did not: the evil parity cannot rebuild it.
  Arrived came = AllArrived(good);
  came[1].reset();
  Recovered r = Recover(DemoSetName(3), evil.parity_parts, came);
  EXPECT_EQ(r.plan.missing, std::vector<std::uint32_t>{2});
  EXPECT_TRUE(r.plan.damaged.empty());
  EXPECT_FALSE(r.plan.layout);
  EXPECT_EQ(r.plan.shortfall, 1u);
  EXPECT_FALSE(r.rebuilt);
  EXPECT_EQ(Named(r.plan), Files(evil.parity_parts));
  // All three came: nothing is lost, and the evil parity is named.
  r = Recover(DemoSetName(3), evil.parity_parts, AllArrived(good));
  EXPECT_TRUE(r.plan.lost.empty());
  EXPECT_EQ(Named(r.plan), Files(evil.parity_parts));
  // Beside the set's own parity, the evil parts are left out and the lost
  // part rebuilt from the good ones.
  std::vector<std::vector<std::string>> both = evil.parity_parts;
  both.insert(both.end(), good.parity_parts.begin(), good.parity_parts.end());
  r = Recover(DemoSetName(3), both, came);
  EXPECT_TRUE(r.rebuilt);
  ASSERT_EQ(r.bodies.size(), 1u);
  EXPECT_EQ(r.bodies[0], JoinedBody(good.bodies[1]));
}

// A parity part whose manifest says another CRC-32 for part 1, sealed again
// so that its own check holds.
std::vector<std::string> WrongCrcForPartOne(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    if (!line.starts_with("Data 1: ")) continue;
    const std::size_t crc = line.find(' ', 8) + 1;
    line[crc] = line[crc] == 'A' ? 'B' : 'A';
  }
  Reseal(lines);
  return lines;
}

TEST(ParityTrustTest, OneBadParityPartReadFirstSpoilsNothing) {
  const ParityFixtureSet set = MakeParitySet(11, 3, kSmallK, 3);
  ASSERT_EQ(set.layout.groups, 1u);
  std::vector<std::vector<std::string>> parity = set.parity_parts;
  parity[0] = WrongCrcForPartOne(parity[0]);
  ASSERT_EQ(ReadParityLines(parity[0]).parts.size(), 1u);
  // Part 1 sound, two others lost: the bad part contradicts part 1 and is
  // left out; the three good parts rebuild.
  Arrived came = AllArrived(set);
  for (const std::uint32_t i : {2u, 9u}) came[i - 1].reset();
  Recovered r = Recover(DemoSetName(11), parity, came);
  EXPECT_EQ(Named(r.plan), std::vector<std::string>{"P1"});
  ASSERT_TRUE(r.rebuilt);
  for (std::size_t k = 0; k < r.plan.lost.size(); ++k) {
    EXPECT_EQ(r.bodies[k], JoinedBody(set.bodies[r.plan.lost[k] - 1]));
  }
  // Part 1 lost itself: nothing tells the bad part from the good ones but
  // part 1's own line checks, which the rebuilt part passes.
  came = AllArrived(set);
  came[0].reset();
  r = Recover(DemoSetName(11), parity, came);
  EXPECT_TRUE(Named(r.plan).empty());
  EXPECT_EQ(r.plan.expected.count(1), 0u);
  EXPECT_TRUE(r.rebuilt);
  ASSERT_EQ(r.bodies.size(), 1u);
  EXPECT_EQ(r.bodies[0], JoinedBody(set.bodies[0]));
}

TEST(ParityTrustTest, TheLayoutTheSoundPartsConfirmCountsNotTheFirstRead) {
  const ParityFixtureSet set = MakeParitySet(11, 3, kSmallK, 4);
  const ParityFixtureSet evil = MakeParitySet(11, 1, kSmallK, 5);
  ASSERT_NE(evil.layout, set.layout);
  std::vector<std::vector<std::string>> parity = evil.parity_parts;
  parity.insert(parity.end(), set.parity_parts.begin(), set.parity_parts.end());
  Arrived came = AllArrived(set);
  came[3].reset();
  const Recovered r = Recover(DemoSetName(11), parity, came);
  ASSERT_TRUE(r.plan.layout);
  EXPECT_EQ(*r.plan.layout, set.layout);
  EXPECT_EQ(Named(r.plan).size(), evil.parity_parts.size());
  EXPECT_TRUE(r.rebuilt);
}

TEST(ParityTrustTest, ARebuiltPartThatFailsItsOwnChecksIsNotTaken) {
  // Parity that agrees with every sound part but carries other stripes, as
  // one who had the sound parts could make it.
  const ParityFixtureSet set = MakeParitySet(11, 2, kSmallK, 6);
  std::vector<std::vector<std::string>> parity = set.parity_parts;
  for (std::vector<std::string>& part : parity) {
    for (std::string& line : part) {
      if (line.size() == 60 && line.find(' ') == std::string::npos) line[7] = line[7] == 'A' ? 'B' : 'A';
    }
    Reseal(part);
  }
  Arrived came = AllArrived(set);
  came[6].reset();
  const Recovered r = Recover(DemoSetName(11), parity, came);
  EXPECT_TRUE(Named(r.plan).empty());
  EXPECT_EQ(r.plan.shortfall, 0u);
  EXPECT_FALSE(r.rebuilt);
  EXPECT_EQ(r.failed, std::vector<std::uint32_t>{7});
}

TEST(ParityTrustTest, ADamagedPartIsRebuiltButASoundPartNeverIs) {
  const ParityFixtureSet set = MakeParitySet(11, 3, kSmallK, 7);
  Arrived came = AllArrived(set);
  // Part 6 sound but unlike what the manifest says: that parity is of
  // another text, however many parts carry it.
  const ParityFixtureSet other = MakeParitySet(11, 3, kSmallK, 8);
  came[5] = JoinedBody(other.bodies[5]);
  const Recovered r = Recover(DemoSetName(11), set.parity_parts, came);
  EXPECT_TRUE(r.plan.lost.empty());
  EXPECT_EQ(Named(r.plan).size(), set.parity_parts.size());
}

}  // namespace
}  // namespace dovetrax
