// A recover's side of parity: parity parts taken from the lines outside
// data parts, data bodies measured as they pass, and the plan for the set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parity/fixtures/parity_sets.h"
#include "parity/parity_recovery.h"

namespace dovetrax {
namespace {

TEST(ParityRecoveryTest, PartsOfTheSetAreGatheredAndDamagedBodiesFound) {
  const ParityFixtureSet set = MakeParitySet(11, 2, 4, 21, "ALL");
  const ParityFixtureSet other = MakeParitySet(11, 2, 4, 22, "ALL");
  ParityRecovery recovery;
  // Lines a message system left around them are not taken; a parity part
  // cut short before a data part gives the header back.
  EXPECT_FALSE(recovery.TakeLine("From someone"));
  std::vector<std::string> cut = set.parity_parts[0];
  cut.resize(8);
  for (std::size_t i = 3; i < cut.size(); ++i) EXPECT_TRUE(recovery.TakeLine(ShortText(cut[i])));
  EXPECT_FALSE(recovery.TakeLine("=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 1 Bytes."));
  for (const auto& part : set.parity_parts) {
    for (const std::string& line : part) recovery.TakeLine(ShortText(line));
  }
  // Parity of another set by the same name and checksum contradicts it.
  for (const std::string& line : other.parity_parts[1]) recovery.TakeLine(ShortText(line));
  recovery.EndFile();
  EXPECT_EQ(recovery.parts_read(), set.parity_parts.size() + 1);
  for (std::uint32_t i = 1; i <= 11; ++i) {
    if (i == 4) continue;  // missing
    recovery.BeginBody(i);
    for (const std::string& line : set.bodies[i - 1]) recovery.AddLine(i == 9 ? line + "x" : line);
    recovery.EndBody();
  }
  const RebuildPlan plan = recovery.Plan(DemoSetName(11));
  EXPECT_EQ(recovery.refused(), 1u);
  EXPECT_EQ(plan.missing, std::vector<std::uint32_t>{4});
  EXPECT_EQ(plan.damaged, std::vector<std::uint32_t>{9});
  EXPECT_EQ(plan.shortfall, 0u);
  EXPECT_EQ(recovery.set().parts_held(), set.parity_parts.size());
}

}  // namespace
}  // namespace dovetrax
