// The words a recover shows of its parity: which parts it rebuilt, which
// parts are lost (missing and damaged apart) and how many more parity parts
// it needs, and which parity it left out; each cut to the width of its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/part_list_text.h"

namespace dovetrax {
namespace {

constexpr std::size_t kWide = ShortText::kMaxLength;
constexpr std::size_t kNarrow = 54;  // a line of little room

TEST(ParityWordsTest, RebuiltPartsAreNamedInTheSingularOrInRuns) {
  EXPECT_EQ(RebuiltPartsText({4}, kWide), "DOVETRAX: rebuilt part 4 from parity");
  EXPECT_EQ(RebuiltPartsText({3, 7}, kWide), "DOVETRAX: rebuilt parts 3, 7 from parity");
  EXPECT_EQ(RebuiltPartsText({1, 2, 3, 7, 9, 10}, kWide), "DOVETRAX: rebuilt parts 1-3, 7, 9-10 from parity");
}

struct LostCase {
  std::vector<std::uint32_t> missing;
  std::vector<std::uint32_t> damaged;
  std::uint32_t needed;
  std::size_t width;
  std::string text;
};

TEST(ParityWordsTest, MissingAndDamagedPartsAreCountedApart) {
  const std::vector<LostCase> cases = {
      {{4, 6, 7}, {}, 0, kWide, "DOVETRAX: missing parts 4, 6-7 of 24"},
      {{4}, {}, 1, kWide, "DOVETRAX: missing part 4 of 24; 1 more parity part needed"},
      {{}, {4, 6, 9, 11}, 1, kWide, "DOVETRAX: damaged parts 4, 6, 9, 11 of 24; 1 more parity part needed"},
      {{2}, {4, 6}, 2, kWide, "DOVETRAX: missing part 2, damaged parts 4, 6 of 24; 2 more parity parts needed"},
      {{2, 3}, {9}, 0, kWide, "DOVETRAX: missing parts 2-3, damaged part 9 of 24"},
      // Where the whole tail leaves no room, the short one; the parts
      // counted first where even that does not fit.
      {{}, {4, 6, 9, 11}, 1, kNarrow, "DOVETRAX: damaged 4 of 24: 4, 6, 9, 11; 1 more needed"},
      {{4}, {}, 3, kNarrow, "DOVETRAX: missing part 4 of 24; 3 more needed"},
  };
  for (const LostCase& c : cases) {
    const ShortText text = LostPartsText(c.missing, c.damaged, 24, c.needed, c.width);
    EXPECT_EQ(text.str(), c.text);
    EXPECT_LE(text.size(), c.width);
  }
  EXPECT_EQ(MissingPartsText({3, 7, 8, 9}, 24, kWide), "DOVETRAX: missing parts 3, 7-9 of 24");
}

TEST(ParityWordsTest, ParityOfAnotherTextIsNamedByItsFiles) {
  EXPECT_EQ(ParityLeftOutText({"DATA.!P1"}, kWide), "DOVETRAX: parity of another text left out: DATA.!P1");
  EXPECT_EQ(ParityLeftOutText({"DATA.!P1", "DATA.!P3"}, kWide),
            "DOVETRAX: parity of another text left out: DATA.!P1, DATA.!P3");
}

}  // namespace
}  // namespace dovetrax
