// The main menu as RunMenu draws it from its record, cell by cell, and the
// screen it gives back.
#include "kit_fixture.h"
#include "main_menu_record.h"
#include "platform/pc_keys.h"

namespace dovetrax::testing {
namespace {

// Checks the main menu against a painted desktop. SetUp paints the desktop and keeps a copy, a
// test queues its keys, and Shown runs the menu to its end before handing back the snapshot the
// backend took at the first key read. What is seen during the menu therefore comes from those
// snapshots, while screen() shows what RunMenu left behind. The colours below repeat those of
// MainMenuRecord and must change with them.
constexpr std::uint8_t kWhiteOnRed = Attribute(15, 4);
constexpr std::uint8_t kCyanOnRed = Attribute(3, 4);
constexpr std::uint8_t kYellowOnRed = Attribute(14, 4);
constexpr std::uint8_t kYellowOnBlue = Attribute(14, 1);
constexpr std::uint8_t kCyanOnBlue = Attribute(3, 1);
constexpr std::uint8_t kDesktop = Attribute(15, 1);

// The record's entries behind the labels prefix style 3 adds: three characters and the entry's 19
// make 22, which fill columns 30 to 51.
const char* const kShownEntries[] = {"F1  - Directory Drive ", "F2  - Split     VEK   ", "F3  - Recover   File  ",
                                     "F4  - Quit      DOS   "};

class MainMenuScreen : public KitTest {
 protected:
  void SetUp() override {
    kit.FillArea(1, 1, 80, 22, 15, 1, 177);
    kit.ClearArea(1, 23, 80, 25, 15, 1);
    // Taken once the painting is done, as this copy is what the restored screen is compared with.
    desktop = screen();
  }
  // Runs the menu on the keys scripted and returns the screen shown when
  // the first of them was read.
  const ScreenMemory& Shown(std::int16_t start) {
    // Keys must be queued before this call, with one that ends the menu among them. The snapshot
    // is of the start entry's highlight, before any key has acted.
    pick = start;
    kit.RunMenu(menu, true, pick, code);
    return backend.AtKey(0).screen;
  }

  MenuRecord menu = MainMenuRecord(kit);
  ScreenMemory desktop;
  std::int16_t pick = 0;
  std::int16_t code = -1;
};

// The window spans columns 23 to 57, 35 cells. The nine-letter heading leaves 26, so 13 line cells
// stand on each side and the text starts at column 36.
TEST_F(MainMenuScreen, WindowFrameHeadingAndShadow) {
  backend.Press(key::kEnter);
  const ScreenMemory& s = Shown(1);

  EXPECT_EQ(s.Text(23, 57, 4), Repeated(223, 35));
  EXPECT_EQ(RunAttribute(s, 23, 57, 4), kCyanOnRed);
  for (int row : {5, 7, 12, 13}) {
    EXPECT_EQ(s.Text(23, 57, row), std::string(35, ' ')) << row;
    EXPECT_EQ(RunAttribute(s, 23, 57, row), kWhiteOnRed) << row;
  }
  EXPECT_EQ(s.Text(23, 35, 6), Repeated(196, 13));
  EXPECT_EQ(s.Text(36, 44, 6), "Main Menu");
  EXPECT_EQ(s.Text(45, 57, 6), Repeated(196, 13));
  EXPECT_EQ(RunAttribute(s, 23, 35, 6), kCyanOnRed);
  EXPECT_EQ(RunAttribute(s, 36, 44, 6), kYellowOnRed);
  EXPECT_EQ(RunAttribute(s, 45, 57, 6), kCyanOnRed);

  // The shadow lies one column left of the window and one row below it. It begins a row under the
  // top edge and stops at column 55, two short of the right edge.
  const Cell shadow{219, 0x08};
  for (int row = 5; row <= 14; ++row) EXPECT_EQ(s.At(22, row), shadow) << row;
  for (int column = 23; column <= 55; ++column) EXPECT_EQ(s.At(column, 14), shadow) << column;
  // Around the window and its shadow the desktop shows.
  EXPECT_EQ(s.At(22, 4), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(56, 14), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(57, 14), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(58, 4), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(21, 10), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(40, 3), (Cell{177, kDesktop}));
  EXPECT_EQ(s.At(40, 15), (Cell{177, kDesktop}));
}

TEST_F(MainMenuScreen, EntriesWithTheHighlightedOneOnBlueBehindTheTriangle) {
  backend.Press(key::kEnter);
  const ScreenMemory& s = Shown(3);
  for (int entry = 1; entry <= 4; ++entry) {
    const int row = 7 + entry;
    EXPECT_EQ(s.Text(30, 51, row), kShownEntries[entry - 1]) << row;
    // Only entry 3, on row 10, may carry the highlight colours and the triangle at column 29.
    const bool on = entry == 3;
    EXPECT_EQ(RunAttribute(s, 30, 51, row), on ? kYellowOnBlue : kWhiteOnRed) << row;
    EXPECT_EQ(s.At(29, row), on ? (Cell{16, kCyanOnBlue}) : (Cell{' ', kWhiteOnRed})) << row;
    // The margins and the sides stay blank.
    EXPECT_EQ(s.Text(23, 28, row), std::string(6, ' ')) << row;
    EXPECT_EQ(RunAttribute(s, 23, 28, row), kWhiteOnRed) << row;
    EXPECT_EQ(s.Text(52, 57, row), std::string(6, ' ')) << row;
    EXPECT_EQ(RunAttribute(s, 52, 57, row), kWhiteOnRed) << row;
  }
}

TEST_F(MainMenuScreen, AMovedHighlightLeavesTheOldEntryAsTheOthers) {
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEnter);
  Shown(1);
  // The second read comes after Down has acted, so this snapshot has the highlight on entry 2, row
  // 9. The one Shown returns still has it on row 8.
  const ScreenMemory& s = backend.AtKey(1).screen;
  EXPECT_EQ(RunAttribute(s, 30, 51, 8), kWhiteOnRed);
  EXPECT_EQ(s.At(29, 8), (Cell{' ', kWhiteOnRed}));
  EXPECT_EQ(RunAttribute(s, 30, 51, 9), kYellowOnBlue);
  EXPECT_EQ(s.At(29, 9), (Cell{16, kCyanOnBlue}));
  EXPECT_EQ(s.Text(30, 51, 8), kShownEntries[0]);
}

TEST_F(MainMenuScreen, ReturnGivesBackTheScreenAndTheCursor) {
  console().GotoXY(5, 20);
  console().SetCursorShape(0x0607);
  backend.Press(key::kEnter);
  Shown(2);
  // Shows that the menu did cover the desktop; otherwise the comparison after it would pass even
  // if nothing had been drawn.
  EXPECT_FALSE(backend.AtKey(0).screen.At(29, 9) == desktop.At(29, 9));
  EXPECT_EQ(screen(), desktop);
  EXPECT_EQ(console().WhereX(), 5);
  EXPECT_EQ(console().WhereY(), 20);
  EXPECT_EQ(console().CursorShape(), 0x0607);
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pick, 2);
}

TEST_F(MainMenuScreen, TheCursorIsHiddenWhileTheMenuWaits) {
  backend.Press(key::kEnter);
  Shown(1);
  EXPECT_FALSE(backend.last_cursor().visible());
}

TEST_F(MainMenuScreen, TheRecordIsLeftUnchanged) {
  const MenuRecord copy = menu;
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEsc);
  backend.Press(key::kEnter);
  Shown(1);
  // Goes through all slots, not just the four in use, so a label written into the record or a
  // stray entry would show.
  for (int i = 0; i < MenuRecord::kMaxEntries; ++i) EXPECT_EQ(menu.entries[i], copy.entries[i]) << i;
  EXPECT_EQ(menu.entries[0], " - Directory Drive ");
  EXPECT_EQ(menu.heading2, "Main Menu");
  EXPECT_EQ(menu.entry_count, 4);
  EXPECT_EQ(menu.esc_allowed, false);
  // Shown again, the same screen.
  const ScreenMemory first = backend.AtKey(0).screen;
  backend.Press(key::kEnter);
  // Esc had moved the first run to entry 4, which Enter chose. Starting from 1 again is needed for
  // the two screens to match.
  pick = 1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(backend.at_key().back().screen, first);
}

// With false as the second argument no window is opened, so there is nothing to restore and the
// menu and its shadow remain after the return.
TEST_F(MainMenuScreen, WithoutItsOwnWindowTheMenuStaysDrawn) {
  backend.Press(key::kEnter);
  pick = 1;
  kit.RunMenu(menu, false, pick, code);
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_EQ(screen().Text(36, 44, 6), "Main Menu");
  EXPECT_EQ(screen().At(22, 5), (Cell{219, 0x08}));
}

// No key is queued, since RunMenu has to give up before reading one. The reference screen is taken
// after the windows are opened, so their own drawing doesn't count.
TEST_F(MainMenuScreen, AFullWindowStackGivesCodeTwoAndDrawsNothing) {
  for (int i = 0; i < Kit::kMaxWindows; ++i) kit.OpenWindow(1, 24, 2, 25, 0, 0, 0);
  const ScreenMemory before = screen();
  pick = 1;
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(screen(), before);
}

}  // namespace
}  // namespace dovetrax::testing
