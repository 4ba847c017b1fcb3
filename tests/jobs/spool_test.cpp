// The mail filter's spool: the part codes in message names, whether the
// parity held rebuilds what is missing, the wait for the spool's lock on
// the clock, and the numbered names a restored file takes beside a taken
// one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/collect_job.h"
#include "jobs/spool_holding.h"
#include "platform/files/file_placement.h"
#include "platform/headless_backend.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

// Tables of cases and round trips check the spool's helpers: lists of parts become name codes and
// are read back into a SetHolding, keys and layouts become note text and are read back, and a
// holding is asked whether its parity covers its losses. The lock test sets two Spool objects on
// one directory and measures the wait on the headless backend's clock. The naming test moves a
// real file about in a temporary directory.
CensusPart Data(const SetKey& set, std::uint32_t number) { return CensusPart{false, set, number, {}, {}}; }
CensusPart Parity(const SetKey& set, std::uint32_t number) { return CensusPart{true, set, number, {}, {}}; }

TEST(SpoolTest, AMessageNameCarriesThePartsOfItsSet) {
  const SetKey set{"0x1A2B", 40, "DATA.BIN"};
  const SetKey other{"0x0001", 3, "OTHER.BIN"};
  struct Case {
    std::vector<CensusPart> parts;
    std::string code;
  };
  // Numbers are sorted, runs joined with '-', the rest with '_', and data stands before parity. In
  // the third case 3, 1, 2, 9 becomes d1-3_9, parity 1 and 3 becomes p1_3, and part 5 is left out
  // because it belongs to the other set. A part listed twice, as 4 is, appears once.
  const Case cases[] = {
      {{Data(set, 7)}, "d7"},
      {{Parity(set, 2)}, "p2"},
      {{Data(set, 3), Data(set, 1), Data(set, 2), Data(set, 9), Data(other, 5), Parity(set, 1), Parity(set, 3)},
       "d1-3_9.p1_3"},
      {{Data(set, 4), Data(set, 4)}, "d4"},
  };
  for (const Case& c : cases) {
    const std::string code = PartCode(c.parts, set);
    EXPECT_EQ(code, c.code);
    std::vector<std::uint32_t> data;
    std::vector<std::uint32_t> parity;
    ASSERT_TRUE(ReadPartCode("1700000000.P1R2Q3.host," + code, data, parity)) << code;
    SetHolding holding(40);
    for (const std::uint32_t n : data) holding.AddData(n);
    for (const CensusPart& part : c.parts) {
      // Checks only that no part is lost on the way back; a number read in excess would pass here.
      // The holding is indexed by the part number itself.
      if (part.set == set && !part.parity) EXPECT_TRUE(holding.data[part.number]) << code << " lost " << part.number;
    }
  }
  // Every odd part: too long for a name, so the message is read again.
  std::vector<CensusPart> odd;
  // These are 100 numbers with a gap after each, so no run can shorten the list.
  for (std::uint32_t n = 1; n <= 200; n += 2) odd.push_back(Data(set, n));
  EXPECT_EQ(PartCode(odd, set), "x");
  std::vector<std::uint32_t> data;
  std::vector<std::uint32_t> parity;
  // Refused in turn: the too-long mark, no comma, nothing after the comma, a letter without a
  // number, a backward range, an unknown letter, and a range of almost a hundred million numbers.
  for (const char* name : {"a,x", "a", "a,", "a,d", "a,d3-1", "a,q1", "a,d1-99999999"}) {
    EXPECT_FALSE(ReadPartCode(name, data, parity)) << name;
  }
}

TEST(SpoolTest, TheParityHeldRebuildsWhatIsMissingOnlyAtEveryStripePosition) {
  // N 6, P 2, S 4; T 8 and G 1: one parity part with both shards.
  const ParityLayout whole{6, 2, 4, 8, 1, 1000};
  // T 4, G 2: parts 1, 3, 5 in group 1; parity part j carries shard
  // (j - 1) / 2 of group (j - 1) % 2 + 1 at every position.
  const ParityLayout groups{6, 2, 4, 4, 2, 1000};
  // P 1, T 2: each parity part carries two of the four positions.
  const ParityLayout halves{6, 1, 4, 2, 1, 1000};
  struct Case {
    const char* what;
    ParityLayout layout;
    std::vector<std::uint32_t> missing;
    std::vector<std::uint32_t> parity;
    bool rebuildable;
  };
  // At every stripe position a group needs as many shards held as it has data parts missing. With
  // losses {1, 2} in the two-group layout, parity 3 carries shard 1 of group 1 and parity 2 shard
  // 0 of group 2, so each group's single loss is covered. With losses {1, 5}, both in group 1,
  // parity 2 is no help.
  const Case cases[] = {
      {"nothing missing", whole, {}, {}, true},
      {"two missing, both shards", whole, {2, 5}, {1}, true},
      {"three missing, two shards", whole, {1, 2, 5}, {1}, false},
      {"one missing, no parity", whole, {4}, {}, false},
      {"one of group 1, its parity", groups, {3}, {1}, true},
      {"one of group 1, group 2's parity", groups, {3}, {2, 4}, false},
      {"two of group 1, both its shards", groups, {1, 5}, {1, 3}, true},
      {"one of each group", groups, {1, 2}, {3, 2}, true},
      {"two of group 1, one shard", groups, {1, 5}, {1, 2}, false},
      {"one missing, both halves", halves, {6}, {1, 2}, true},
      {"one missing, half the positions", halves, {6}, {2}, false},
  };
  for (const Case& c : cases) {
    SetHolding holding(6);
    holding.layout = c.layout;
    for (std::uint32_t n = 1; n <= 6; ++n) {
      if (std::find(c.missing.begin(), c.missing.end(), n) == c.missing.end()) holding.AddData(n);
    }
    for (const std::uint32_t j : c.parity) holding.AddParity(j);
    // Complete looks at the data parts alone, so a set can be incomplete and still rebuildable.
    EXPECT_EQ(holding.Complete(), c.missing.empty()) << c.what;
    EXPECT_EQ(holding.Rebuildable(), c.rebuildable) << c.what;
  }
  SetHolding unknown(6);
  unknown.AddParity(1);
  EXPECT_FALSE(unknown.Rebuildable()) << "parity without its layout";
}

TEST(SpoolTest, TheKeyAndTheLayoutComeBackFromTheirNotes) {
  const SetKey key{"0x1A2B", 40, "my photos.zip"};
  EXPECT_EQ(ReadSetKeyText(SetKeyText(key)), key);
  EXPECT_FALSE(ReadSetKeyText("0x1\n0\nA\n"));
  // The keys differ only in 40 against 41, so the word has to depend on the count as well.
  EXPECT_NE(SetIdWord(SetKeyText(key)), SetIdWord(SetKeyText(SetKey{"0x1A2B", 41, "my photos.zip"})));
  const ParityLayout layout{40, 2, 4, 8, 1, 61680};
  ASSERT_TRUE(LayoutHolds(layout));
  EXPECT_EQ(ReadLayoutText(LayoutText(layout)), layout);
  EXPECT_FALSE(ReadLayoutText("40 2 4"));
}

TEST(SpoolTest, TheLockIsWaitedForSixtySecondsOnTheClock) {
  testing::TempDirectory dir;
  Spool holder(dir.Path("spool"));
  Spool waiter(dir.Path("spool"));
  ASSERT_TRUE(holder.Prepare());
  ASSERT_TRUE(holder.TryLock());
  HeadlessBackend clock;
  EXPECT_FALSE(WaitForSpoolLock(waiter, clock));
  // The lower bound shows that the whole wait was served, the upper one that it ended within a
  // second after.
  EXPECT_GE(clock.NowMs(), kSpoolLockWaitMs);
  EXPECT_LT(clock.NowMs(), kSpoolLockWaitMs + 1000);
  holder.Unlock();
  const std::uint64_t before = clock.NowMs();
  EXPECT_TRUE(WaitForSpoolLock(waiter, clock));
  EXPECT_EQ(clock.NowMs(), before) << "a free lock is taken at once";
}

TEST(SpoolTest, ARestoredFileNeverReplacesOneAndTakesTheNextNumberedName) {
  EXPECT_EQ(NumberedName("photos.zip", 2), "photos (2).zip");
  EXPECT_EQ(NumberedName("archive.tar.gz", 3), "archive.tar (3).gz");
  EXPECT_EQ(NumberedName("README", 2), "README (2)");
  // The number goes before the last dot, but a leading dot starts no extension.
  EXPECT_EQ(NumberedName(".profile", 2), ".profile (2)");
  testing::TempDirectory dir;
  dir.MakeDirectory("out");
  dir.Write("out/photos.zip", "mine");
  // With the plain name and number 2 both taken, the search has to go on to 3.
  dir.Write("out/photos (2).zip", "mine too");
  dir.Write("new", "restored");
  const std::optional<std::string> placed = PlaceFile(dir.Path("new"), dir.Path("out"), "photos.zip");
  ASSERT_TRUE(placed);
  EXPECT_EQ(*placed, dir.Path("out/photos (3).zip"));
  EXPECT_EQ(dir.Read("out/photos (3).zip"), "restored");
  EXPECT_EQ(dir.Read("out/photos.zip"), "mine");
  EXPECT_EQ(dir.Read("out/photos (2).zip"), "mine too");
  // The file is moved and not copied, so its old name is gone.
  EXPECT_FALSE(dir.Exists("new"));
}

}  // namespace
}  // namespace dovetrax
