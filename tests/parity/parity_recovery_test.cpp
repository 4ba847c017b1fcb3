// A recover's side of parity: parity parts taken from the lines outside
// data parts, whatever stands around them, and the set's own told from
// others in the survey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parity/fixtures/parity_sets.h"
#include "parity/parity_collector.h"

namespace dovetrax {
namespace {

TEST(ParityRecoveryTest, PartsAreTakenFromTheLinesOutsideDataParts) {
  const ParityFixtureSet set = MakeParitySet(11, 2, 4, 21, "ALL");
  std::vector<ParityPart> taken;
  ParityCollector collector(true, [&](ParityPart& part) { taken.push_back(std::move(part)); });
  // Lines a message system left around them are not taken; a parity part
  // cut short before a data part gives the header back.
  EXPECT_FALSE(collector.TakeLine("From someone"));
  std::vector<std::string> cut = set.parity_parts[0];
  cut.resize(8);
  for (std::size_t i = 3; i < cut.size(); ++i) EXPECT_TRUE(collector.TakeLine(ShortText(cut[i])));
  EXPECT_FALSE(collector.TakeLine("=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: 1 Bytes."));
  for (const auto& part : set.parity_parts) {
    for (const std::string& line : part) collector.TakeLine(ShortText(line));
  }
  // A part cut short at the end of a file is left out.
  for (std::size_t i = 3; i < cut.size(); ++i) collector.TakeLine(ShortText(cut[i]));
  collector.EndPart();
  EXPECT_EQ(collector.parts_read(), set.parity_parts.size());
  ASSERT_EQ(taken.size(), set.parity_parts.size());
  for (std::size_t j = 0; j < taken.size(); ++j) EXPECT_EQ(taken[j].number, j + 1);
}

TEST(ParityRecoveryTest, TheSurveyTakesTheSetsOwnPartsAndKeepsEachManifestOnce) {
  const ParityFixtureSet set = MakeParitySet(11, 3, 4, 5);
  ParitySurvey survey(DemoSetName(11));
  const auto first = [](const std::vector<std::string>& lines) { return ReadParityLines(lines).parts.at(0); };
  for (const auto& part : set.parity_parts) EXPECT_TRUE(survey.AddParity(first(part), "P"));
  ParityPart foreign = first(set.parity_parts[1]);
  foreign.checksum_token = "0x1234";
  EXPECT_TRUE(survey.AddParity(foreign, "P"));
  foreign.checksum_token = "0x3A7F";
  foreign.main_name = "OTHER.ZIP";
  EXPECT_TRUE(survey.AddParity(foreign, "P"));
  ASSERT_EQ(survey.parity().size(), set.parity_parts.size());
  for (const ParityPartSeen& seen : survey.parity()) EXPECT_EQ(seen.manifest, 0u);
  // Another total by the same name and checksum is of another text.
  ParityPart fewer = first(set.parity_parts[1]);
  fewer.data_parts = 10;
  survey.AddParity(fewer, "FEWER");
  for (std::uint32_t i = 1; i <= 11; ++i) survey.AddBody(i, MeasureBody(JoinedBody(set.bodies[i - 1])));
  const ParityPlan plan = PlanParity(survey);
  EXPECT_EQ(plan.other_text, std::vector<ShortText>{"FEWER"});
  EXPECT_TRUE(plan.lost.empty());
}

}  // namespace
}  // namespace dovetrax
