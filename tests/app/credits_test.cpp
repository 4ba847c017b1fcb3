// The credits screen as the run opens with it.
#include "app/credits.h"

#include <set>

#include "shell_run.h"

namespace dovetrax::testing {
namespace {

constexpr int kBox = Attribute(15, 4);
constexpr int kPrompt = Attribute(0, 7);

struct CreditsRow {
  int row;
  int first;
  const char* text;
};

// Each text starts at column (80 - length) / 2 + 1, rounded down. The 8 characters of "Welcome!"
// give 37 and the 19 of "and puts them back." give 31, so an odd length leaves the spare blank on
// the right.
constexpr CreditsRow kCreditsRows[] = {
    {2, 37, "Welcome!"},
    {5, 40, "to"},
    {14, 27, "one file, many text messages"},
    {16, 23, "Version 7.00 for 80x25 text screens."},
    {18, 17, "Cuts any file into numbered parts of plain text."},
    {19, 31, "and puts them back."},
    {21, 19, "Free to use, copy and share, just as it is."},
};

// Key 0 is the blank from SkipCredits, and AtKey(0) holds the screen as that key found it, so the
// finished box is still standing there.
TEST_F(ShellRun, CreditsShowEveryTextCentredInTheBox) {
  SkipCredits();
  Quit();
  ASSERT_EQ(Run(), 0);
  const ScreenMemory& s = backend_.AtKey(0).screen;

  for (const CreditsRow& r : kCreditsRows) {
    SCOPED_TRACE(r.text);
    int last = r.first + static_cast<int>(std::string_view(r.text).size()) - 1;
    EXPECT_EQ(Text(s, r.first, last, r.row), r.text);
    // The blank on each side makes the test fail if the box shows a longer text that merely
    // contains the expected one.
    EXPECT_EQ(Text(s, r.first - 1, r.first - 1, r.row), " ");
    EXPECT_EQ(Text(s, last + 1, last + 1, r.row), " ");
    EXPECT_EQ(RunAttribute(s, 2, 79, r.row), kBox);
  }
  // The frame: double lines at top and bottom, single at the sides.
  EXPECT_EQ(s.At(40, 1), (Cell{205, kBox}));
  EXPECT_EQ(s.At(40, 25), (Cell{205, kBox}));
  EXPECT_EQ(s.At(1, 12), (Cell{179, kBox}));
  EXPECT_EQ(s.At(80, 12), (Cell{179, kBox}));
  EXPECT_EQ(s.At(40, 3), (Cell{' ', kBox}));
  // The prompt has grown to its full width, one click per character.
  EXPECT_EQ(Text(s, 30, 53, 23), " Press any key to start ");
  EXPECT_EQ(RunAttribute(s, 30, 53, 23), kPrompt);
  EXPECT_EQ(s.At(29, 23), (Cell{' ', kBox}));
  EXPECT_EQ(s.At(54, 23), (Cell{' ', kBox}));
  // Columns 30 to 53 hold 24 characters, hence 24 equal tones.
  EXPECT_EQ(backend_.tones(), std::vector<RecordedTone>(24, RecordedTone{500, 20}));
  EXPECT_FALSE(backend_.AtKey(0).cursor.visible());
}

// Banner row i stands on screen row 7 + i, so rows 1 to 6 land on 8 to 13. The 74 characters fill
// columns 4 to 77, and two blanks on either side reach the frame.
TEST_F(ShellRun, CreditsBannerFillsRowsEightToThirteenWithBlocks) {
  SkipCredits();
  Quit();
  ASSERT_EQ(Run(), 0);
  const ScreenMemory& s = backend_.AtKey(0).screen;
  const std::set<int> glyphs = {' ', 177, 219, 220, 223};
  std::set<int> used;
  for (int i = 1; i <= 6; ++i) {
    ShortText row = BannerRow(i);
    ASSERT_EQ(row.size(), 74u);
    EXPECT_EQ(Text(s, 4, 77, 7 + i), row.str()) << "banner row " << i;
    EXPECT_EQ(Text(s, 2, 3, 7 + i), "  ");
    EXPECT_EQ(Text(s, 78, 79, 7 + i), "  ");
    EXPECT_EQ(RunAttribute(s, 2, 79, 7 + i), kBox);
    for (std::size_t c = 0; c < row.size(); ++c) used.insert(row.code(c));
  }
  // Equality works both ways: no other glyph may appear, and each of the five must be used
  // somewhere in the banner.
  EXPECT_EQ(used, glyphs);
}

// Key 0 is the Enter that ends the credits; keys 1 and 2 are the Esc and Enter of Quit, which
// makes three keys read.
TEST_F(ShellRun, TheKeyThatEndsTheCreditsNeverReachesTheMenu) {
  Key(key::kEnter);  // would choose Directory if the menu saw it
  Quit();
  ASSERT_EQ(Run(), 0);
  const ScreenMemory& menu = backend_.AtKey(1).screen;
  EXPECT_TRUE(MenuShown(menu));
  EXPECT_EQ(HighlightedEntry(menu), 1);
  EXPECT_EQ(backend_.KeysRead(), 3u);
}

TEST_F(ShellRun, CreditsWithoutAKeyStayAboutTenSeconds) {
  // Nothing is typed until long after the credits' time-out.
  Extended(scan::kUp, 60000);
  // Up wraps from the first entry to Quit, so this Enter ends the run.
  Key(key::kEnter);
  ASSERT_EQ(Run(), 0);
  // 300 ms pause, 24 steps of 50 ms for the prompt, 99 pauses of 100 ms.
  auto credits = [](const Shown& shown) {
    return Text(shown.screen, 30, 53, 23) == " Press any key to start ";
  };
  const std::vector<Shown>& shown = backend_.shown();
  std::uint64_t credits_end = 0;
  // The end is the time of the first screen without the full prompt after one that had it. If no
  // such change is recorded, credits_end stays 0 and the lower bound fails.
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    if (credits(shown[i]) && !credits(shown[i + 1])) credits_end = shown[i + 1].at_ms;
  }
  // The bounds come to 11300 and 11400 ms, which leaves room for one pause of 100 ms.
  EXPECT_GE(credits_end, 300u + 24 * 50 + 9800);
  EXPECT_LE(credits_end, 300u + 24 * 50 + 9900);
  EXPECT_TRUE(MenuShown(backend_.AtKey(0).screen));
  EXPECT_EQ(backend_.AtKey(0).at_ms, 60000u);
}

TEST_F(ShellRun, MonochromeChangesOnlyTheCreditsAndExitColours) {
  backend_.SetMonochrome(true);
  SkipCredits();
  Quit();
  ASSERT_EQ(Run(), 0);
  const ScreenMemory& credits = backend_.AtKey(0).screen;
  EXPECT_EQ(RunAttribute(credits, 1, 80, 1), Attribute(0, 7));
  EXPECT_EQ(RunAttribute(credits, 2, 79, 16), Attribute(0, 7));
  EXPECT_EQ(RunAttribute(credits, 30, 53, 23), Attribute(7, 0));

  const ScreenMemory& menu = backend_.AtKey(1).screen;
  EXPECT_EQ(menu.At(1, 1), (Cell{177, Attribute(15, 1)}));
  EXPECT_EQ(RunAttribute(menu, 28, 52, 2), Attribute(14, 1));
  EXPECT_EQ(RunAttribute(menu, 30, 51, 9), Attribute(15, 4));
  EXPECT_EQ(HighlightedEntry(menu), 1);

  const ScreenMemory& end = backend_.final_screen();
  EXPECT_EQ(RunAttribute(end, 16, 65, 10), Attribute(0, 7));
  EXPECT_EQ(RunAttribute(end, 17, 64, 12), Attribute(0, 7));
  EXPECT_EQ(end.At(1, 1), (Cell{' ', 7}));
}

}  // namespace
}  // namespace dovetrax::testing
