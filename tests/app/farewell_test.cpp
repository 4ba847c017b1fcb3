// The exit box left standing when the program ends.
#include "app/farewell.h"

#include <string>

#include "shell_run.h"

namespace dovetrax::testing {
namespace {

constexpr int kBox = Attribute(15, 4);

TEST_F(ShellRun, ExitBoxStandsAloneOnAClearedScreen) {
  SkipCredits();
  Quit();
  ASSERT_EQ(Run(), 0);
  ASSERT_TRUE(backend_.closed());
  const ScreenMemory& s = backend_.final_screen();

  // Single lines at the sides, double at top and bottom, rows 10 to 16.
  EXPECT_EQ(s.At(16, 10), (Cell{213, kBox}));
  EXPECT_EQ(s.At(65, 10), (Cell{184, kBox}));
  EXPECT_EQ(s.At(16, 16), (Cell{212, kBox}));
  EXPECT_EQ(s.At(65, 16), (Cell{190, kBox}));
  EXPECT_EQ(RunAttribute(s, 16, 65, 10), kBox);
  EXPECT_EQ(Text(s, 17, 64, 10), std::string(48, '\xCD'));
  EXPECT_EQ(Text(s, 17, 64, 16), std::string(48, '\xCD'));
  for (int row = 11; row <= 15; ++row) {
    EXPECT_EQ(s.At(16, row), (Cell{179, kBox})) << row;
    EXPECT_EQ(s.At(65, row), (Cell{179, kBox})) << row;
    EXPECT_EQ(RunAttribute(s, 16, 65, row), kBox) << row;
  }
  EXPECT_EQ(Text(s, 17, 64, 11), std::string(48, ' '));
  EXPECT_EQ(Text(s, 25, 55, 12), "Thanks for using Dovetrax 7.00!");
  EXPECT_EQ(Text(s, 20, 61, 13), "Your files travel as plain text, and back.");
  EXPECT_EQ(Text(s, 31, 50, 14), "Good bye, and enjoy!");
  EXPECT_EQ(Text(s, 17, 64, 15), std::string(48, ' '));

  // Everything around the box is blank, light grey on black.
  for (int row = 1; row <= 25; ++row) {
    if (row >= 10 && row <= 16) {
      EXPECT_EQ(RunAttribute(s, 1, 15, row), 7);
      EXPECT_EQ(RunAttribute(s, 66, 80, row), 7);
      EXPECT_EQ(Text(s, 1, 15, row) + Text(s, 66, 80, row), std::string(30, ' '));
    } else {
      EXPECT_EQ(s.RowText(row), std::string(80, ' ')) << row;
      EXPECT_EQ(RunAttribute(s, 1, 80, row), 7) << row;
    }
  }
  // The cursor waits below the box, visible again.
  EXPECT_EQ(backend_.last_cursor().column, 1);
  EXPECT_EQ(backend_.last_cursor().row, 24);
  EXPECT_TRUE(backend_.last_cursor().visible());
}

}  // namespace
}  // namespace dovetrax::testing
