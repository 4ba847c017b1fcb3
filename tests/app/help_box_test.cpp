// F10 in the main menu: the help box of each entry, the key that closes it,
// and its time-out.
#include "app/help_box.h"

#include <string>

#include "shell_run.h"

namespace dovetrax::testing {
namespace {

constexpr int kYellowOnGrey = Attribute(14, 7);
constexpr int kWhiteOnGrey = Attribute(15, 7);

// Columns count from 1, and each text has its own first column because the texts are centred one
// by one. Last derives the end column from the text's length.
struct HelpCase {
  int entry;
  const char* title;
  int title_first;
  const char* line1;
  int line1_first;
  const char* line2;
  int line2_first;
};

// kHelpCases keeps pointers into this string, so it must be defined above the table, in this same
// file, and must live as long as the table does.
const std::string k36Blanks(36, ' ');

const HelpCase kHelpCases[] = {
    {1, "Directory", 56, "Display current drive directory", 45, k36Blanks.c_str(), 42},
    {2, "Split", 58, "Convert BINARY or ASCII files in to", 43, " Dovetrax file format (VEK 2.0)", 45},
    {3, "Recover", 57, "Recover Dovetrax  files format to", 44, "original type (ASCII or BINARY)", 45},
    {4, "QUIT", 58, "Finish program, return to D.O.S.", 44, k36Blanks.c_str(), 42},
};

// The last column is inclusive: "Directory" from column 56 has 9 characters and ends at 56 + 9 - 1
// = 64.
int Last(int first, const char* text) { return first + static_cast<int>(std::string_view(text).size()) - 1; }

// Each entry takes three keys: F10, the Enter that closes the box, and Down to the next entry. The
// fourth Down wraps from Quit to Directory, so one Up is enough to reach Quit again.
TEST_F(ShellRun, F10ShowsTheHelpOfEachEntryAndTheClosingKeyIsConsumed) {
  SkipCredits();
  for (int entry = 1; entry <= 4; ++entry) {
    Function(10);
    Key(key::kEnter);  // closes the box, chooses nothing
    Extended(scan::kDown);
  }
  Extended(scan::kUp);  // from Directory back to Quit
  Key(key::kEnter);
  ASSERT_EQ(Run(), 0);
  // One key for the credits, twelve for the four entries, then Up and Enter: 15 in all.
  ASSERT_EQ(backend_.KeysRead(), 1u + 4 * 3 + 2);

  for (const HelpCase& c : kHelpCases) {
    SCOPED_TRACE(c.title);
    // Index of the F10 key for this entry. Recover, entry 3, gives 1 + 2 * 3 = 7: screen 7 is the
    // menu before F10, 8 the open box, and 9 the menu as Down finds it.
    const std::size_t f10 = 1 + (c.entry - 1) * 3;
    const ScreenMemory& before = backend_.AtKey(f10).screen;
    const ScreenMemory& box = backend_.AtKey(f10 + 1).screen;
    const ScreenMemory& after = backend_.AtKey(f10 + 2).screen;
    ASSERT_TRUE(HelpBoxShown(box));

    EXPECT_EQ(RunAttribute(box, 56, 64, 15), kYellowOnGrey);
    EXPECT_EQ(Text(box, c.title_first, Last(c.title_first, c.title), 17), c.title);
    EXPECT_EQ(RunAttribute(box, c.title_first, Last(c.title_first, c.title), 17), kYellowOnGrey);
    EXPECT_EQ(Text(box, c.line1_first, Last(c.line1_first, c.line1), 18), c.line1);
    EXPECT_EQ(RunAttribute(box, 41, 79, 18), kWhiteOnGrey);
    EXPECT_EQ(Text(box, c.line2_first, Last(c.line2_first, c.line2), 19), c.line2);
    EXPECT_EQ(RunAttribute(box, 41, 79, 19), kWhiteOnGrey);
    EXPECT_EQ(Text(box, 53, 67, 21), " Press any key ");
    EXPECT_EQ(RunAttribute(box, 53, 67, 21), kWhiteOnGrey);
    for (int row : {16, 20}) EXPECT_EQ(Text(box, 41, 79, row), std::string(39, ' ')) << row;
    // The frame is a single line; the menu above stays in view.
    EXPECT_EQ(box.At(40, 15), (Cell{218, kWhiteOnGrey}));
    EXPECT_EQ(box.At(80, 21), (Cell{217, kWhiteOnGrey}));
    EXPECT_EQ(box.At(40, 18), (Cell{179, kWhiteOnGrey}));
    EXPECT_TRUE(MenuShown(box));
    EXPECT_EQ(HighlightedEntry(box), c.entry);
    // Enter closed the box and gave back the screen; it chose nothing.
    EXPECT_EQ(after, before);
  }
  EXPECT_TRUE(splits_.empty());
  EXPECT_TRUE(recovers_.empty());
}

// Keys 2 and 4 are the blanks that close the box, so their screens show it open; keys 1 and 5 find
// the menu before and after. Whole screens are compared, so leftovers anywhere would fail.
TEST_F(ShellRun, F10AgainShowsTheSameBoxAgain) {
  SkipCredits();
  Function(10);
  Key(' ');
  Function(10);
  Key(' ');
  Quit();
  ASSERT_EQ(Run(), 0);
  ASSERT_TRUE(HelpBoxShown(backend_.AtKey(2).screen));
  EXPECT_EQ(backend_.AtKey(4).screen, backend_.AtKey(2).screen);
  EXPECT_EQ(backend_.AtKey(5).screen, backend_.AtKey(1).screen);
}

TEST_F(ShellRun, HelpBoxClosesByItselfAfter199Pauses) {
  SkipCredits();
  Function(10);
  // The next keys come long after the box has timed out.
  backend_.Press(key::kEsc, 100000);
  backend_.Press(key::kEnter, 100000);
  ASSERT_EQ(Run(), 0);
  const Shown& menu = backend_.AtKey(2);
  EXPECT_EQ(menu.at_ms, 100000u);
  EXPECT_FALSE(HelpBoxShown(menu.screen));
  EXPECT_EQ(menu.screen, backend_.AtKey(1).screen);
  const std::vector<Shown>& shown = backend_.shown();
  std::uint64_t opened = 0;
  std::uint64_t closed = 0;
  // Both times are taken from the later screen of a change, so their difference is how long the
  // box stood.
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    if (!HelpBoxShown(shown[i].screen) && HelpBoxShown(shown[i + 1].screen)) opened = shown[i + 1].at_ms;
    if (HelpBoxShown(shown[i].screen) && !HelpBoxShown(shown[i + 1].screen)) closed = shown[i + 1].at_ms;
  }
  ASSERT_GT(opened, 0u);
  // 199 pauses of 100 ms. If the closing was never recorded, closed stays 0 and the unsigned
  // difference wraps to a huge number, which fails as well.
  EXPECT_EQ(closed - opened, 19900u);
}

}  // namespace
}  // namespace dovetrax::testing
