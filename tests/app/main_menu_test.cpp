// The desktop and the main menu: what they show and the keys that move,
// choose or do nothing.
#include "app/main_menu.h"

#include <string>

#include "shell_run.h"

namespace dovetrax::testing {
namespace {

constexpr int kDesktop = Attribute(15, 1);
constexpr int kYellowOnBlue = Attribute(14, 1);

// Key 0 ends the credits, so AtKey(1) is the first screen with the desktop and the menu, before
// Esc has moved the highlight.
TEST_F(ShellRun, DesktopShowsShadingTitleAndHelpHint) {
  SkipCredits();
  Quit();
  ASSERT_EQ(Run(), 0);
  const ScreenMemory& s = backend_.AtKey(1).screen;

  // Shading on rows 1 to 22 where nothing covers it.
  for (int row : {1, 3, 15, 22}) {
    EXPECT_EQ(s.At(1, row), (Cell{177, kDesktop})) << row;
    EXPECT_EQ(s.At(80, row), (Cell{177, kDesktop})) << row;
  }
  // Columns 21 and 58 lie just outside the menu, whose window covers columns 23 to 57 with its
  // shadow in column 22.
  EXPECT_EQ(s.At(21, 10), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(58, 10), (Cell{177, kDesktop}));
  // The hint over the shading on row 2.
  EXPECT_EQ(Text(s, 28, 52, 2), " Press F10 for menu Help ");
  EXPECT_EQ(RunAttribute(s, 28, 52, 2), kYellowOnBlue);
  EXPECT_EQ(s.At(27, 2), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(53, 2), (Cell{177, kDesktop}));
  // Rows 23 to 25 blank but for the title, centred on row 24.
  const std::string title = kTitleLine;
  ASSERT_LE(title.size(), 80u);
  EXPECT_NE(title.find("Dovetrax"), std::string::npos);
  EXPECT_NE(title.find("7.00"), std::string::npos);
  // An even length puts the title one column left of the exact middle: 30 characters would run
  // from 25 to 54, with 24 blanks before and 26 after.
  const int first = 40 - static_cast<int>(title.size()) / 2;
  const int last = first + static_cast<int>(title.size()) - 1;
  EXPECT_EQ(Text(s, first, last, 24), title);
  EXPECT_EQ(RunAttribute(s, first, last, 24), kYellowOnBlue);
  EXPECT_EQ(Text(s, 1, first - 1, 24), std::string(first - 1, ' '));
  EXPECT_EQ(Text(s, last + 1, 80, 24), std::string(80 - last, ' '));
  for (int row : {23, 25}) {
    EXPECT_EQ(s.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(RunAttribute(s, 1, 80, row), kDesktop) << row;
  }
}

TEST_F(ShellRun, MainMenuShowsItsRecordCentredFromRowFour) {
  SkipCredits();
  Quit();
  ASSERT_EQ(Run(), 0);
  const ScreenMemory& s = backend_.AtKey(1).screen;

  EXPECT_EQ(s.At(23, 4), (Cell{223, Attribute(3, 4)}));
  EXPECT_EQ(s.At(57, 4), (Cell{223, Attribute(3, 4)}));
  EXPECT_EQ(Text(s, 36, 44, 6), "Main Menu");
  EXPECT_EQ(RunAttribute(s, 36, 44, 6), Attribute(14, 4));
  EXPECT_EQ(s.At(23, 6), (Cell{196, Attribute(3, 4)}));
  // "F1", a blank, then the entry text: 22 characters from column 30.
  const char* entries[] = {"F1  - Directory Drive ", "F2  - Split     VEK   ", "F3  - Recover   File  ",
                           "F4  - Quit      DOS   "};
  for (int i = 0; i < 4; ++i) {
    // The 22 characters fill columns 30 to 51, so the padding blanks inside and at the end of the
    // entry text count too.
    EXPECT_EQ(Text(s, 30, 51, 8 + i), entries[i]);
  }
  // The first entry starts highlighted, with glyph 16 beside it in column 29. Row 9 stands for an
  // entry that is not chosen and has a blank there. HighlightedEntry relies on this colour in
  // column 30.
  EXPECT_EQ(RunAttribute(s, 30, 51, 8), kYellowOnBlue);
  EXPECT_EQ(s.At(29, 8), (Cell{16, Attribute(3, 1)}));
  EXPECT_EQ(RunAttribute(s, 30, 51, 9), Attribute(15, 4));
  EXPECT_EQ(s.At(29, 9), (Cell{' ', Attribute(15, 4)}));
  // The shadow left of and below the window.
  EXPECT_EQ(s.At(22, 5).character, 219);
  EXPECT_EQ(s.At(22, 14).character, 219);
  EXPECT_EQ(s.At(55, 14).character, 219);
  EXPECT_EQ(s.At(56, 14), (Cell{177, kDesktop}));
}

// AtKey(n) shows the screen before key n acts, so the effect of a key is seen at the next one: the
// first Esc, key 1, shows in screen 2 and the second in screen 3.
TEST_F(ShellRun, EscMovesToQuitOnlyAndEnterThenEnds) {
  SkipCredits();
  Key(key::kEsc);
  Key(key::kEsc);
  Key(key::kEnter);
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(backend_.KeysRead(), 4u);
  EXPECT_EQ(HighlightedEntry(backend_.AtKey(1).screen), 1);
  EXPECT_EQ(HighlightedEntry(backend_.AtKey(2).screen), 4);
  EXPECT_TRUE(MenuShown(backend_.AtKey(2).screen));
  EXPECT_EQ(backend_.AtKey(3).screen, backend_.AtKey(2).screen);  // the second Esc did nothing
  EXPECT_TRUE(backend_.closed());
}

// Screen 2, found by Down, shows where Up went; screen 3, found by the Esc of Quit, shows where
// Down went.
TEST_F(ShellRun, UpOnTheFirstEntryWrapsToQuitAndDownBack) {
  SkipCredits();
  Extended(scan::kUp);
  Extended(scan::kDown);
  Quit();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(HighlightedEntry(backend_.AtKey(2).screen), 4);
  EXPECT_EQ(HighlightedEntry(backend_.AtKey(3).screen), 1);
}

TEST_F(ShellRun, FunctionKeysPastFourOtherDigitsAndLettersDoNothing) {
  SkipCredits();
  for (int n = 5; n <= 9; ++n) Function(n);
  Type("056789aqQxZ");
  Quit();
  ASSERT_EQ(Run(), 0);
  // Five function keys, F5 to F9, and the eleven characters typed above.
  const std::size_t ignored = 5 + 11;
  ASSERT_EQ(backend_.KeysRead(), 1 + ignored + 2);
  const ScreenMemory& menu = backend_.AtKey(1).screen;
  ASSERT_TRUE(MenuShown(menu));
  // Key 1 is the first ignored key and its result shows at screen 2. The loop runs on to screen
  // 17, found by the Esc of Quit, so that the last ignored key is checked too.
  for (std::size_t k = 2; k <= 1 + ignored; ++k) {
    EXPECT_EQ(backend_.AtKey(k).screen, menu) << "after key " << k;
  }
  EXPECT_EQ(HighlightedEntry(backend_.AtKey(1 + ignored).screen), 1);
  EXPECT_TRUE(splits_.empty());
  EXPECT_TRUE(recovers_.empty());
}

// F4 chooses Quit directly, without the Esc and Enter that the other tests use. No pending event
// means that both scripted keys were consumed.
TEST_F(ShellRun, QuitRestoresTheScreenAndEndsWithCodeZero) {
  SkipCredits();
  Function(4);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(backend_.PendingEvents(), 0u);
  EXPECT_TRUE(backend_.closed());
  EXPECT_EQ(backend_.last_cursor().column, 1);
  EXPECT_EQ(backend_.last_cursor().row, 24);
}

}  // namespace
}  // namespace dovetrax::testing
