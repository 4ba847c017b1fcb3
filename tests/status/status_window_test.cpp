/*
 * Draws the status panel and the archiver screen on a headless backend and checks the cells left
 * in screen memory, characters and colours apart. The fixture gives each test a fresh console and
 * window kit; positions count from 1, column before row, on a screen of 80 by 25. Two things carry
 * over between calls within a test: the console's current colour, which the panel leaves set for
 * the values written after it, and the stack of open windows, where a close uncovers what lay
 * beneath.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "platform/files/free_space.h"
#include "platform/free_memory.h"
#include "platform/headless_backend.h"
#include "platform/pc.h"
#include "status/status_window.h"

namespace dovetrax {
namespace {

constexpr std::uint8_t kFrame = 0x7F;   // white on light grey
constexpr std::uint8_t kLabel = 0x70;   // black on light grey
constexpr std::uint8_t kValue = 0x7E;   // yellow on light grey

class StatusWindowTest : public ::testing::Test {
 protected:
  std::string Text(int column, int row, std::size_t length) const {
    return pc.screen().Text(column, column + static_cast<int>(length) - 1, row);
  }
  // True when every cell of the text at the position has the attribute.
  bool AllInAttribute(int column, int row, std::size_t length, std::uint8_t attribute) const {
    for (std::size_t i = 0; i < length; ++i) {
      if (pc.screen().At(column + static_cast<int>(i), row).attribute != attribute) return false;
    }
    return true;
  }
  void ExpectText(int column, int row, const std::string& text, std::uint8_t attribute) const {
    EXPECT_EQ(Text(column, row, text.size()), text) << "at " << column << "," << row;
    EXPECT_TRUE(AllInAttribute(column, row, text.size(), attribute)) << "at " << column << "," << row;
  }
  // The figure between a label and " Kbytes" on a row.
  std::string FigureAfter(int column, int row, const std::string& label) const {
    // Reads to the screen's edge, so on row 14 the disk line also holds the memory figure; the
    // first " Kbytes" found is the one that belongs to the label.
    const std::string line = pc.screen().Text(column, 80, row);
    EXPECT_EQ(line.substr(0, label.size()), label);
    const std::size_t end = line.find(" Kbytes");
    EXPECT_NE(end, std::string::npos) << line;
    // gtest's ASSERT macros need a void function, so a missing unit gives an empty string, which
    // the caller asserts against.
    if (end == std::string::npos) return "";
    return line.substr(label.size(), end - label.size());
  }

  // The order matters: the pc is built on the backend and the kit on the pc, so each has to exist
  // before the next and outlive it.
  HeadlessBackend backend;
  Pc pc{backend};
  Kit kit{pc};
};

TEST_F(StatusWindowTest, PanelShowsFrameTitleAndLabelsBlackOnLightGrey) {
  ShowStatusPanel(kit, " SPLIT PROCESS ", StatusFigures{1024, 32});

  // Single-line frame from 5,5 to 75,20, white on light grey, blank inside.
  EXPECT_EQ(pc.screen().At(5, 5), (Cell{218, kFrame}));
  EXPECT_EQ(pc.screen().At(75, 5), (Cell{191, kFrame}));
  EXPECT_EQ(pc.screen().At(5, 20), (Cell{192, kFrame}));
  EXPECT_EQ(pc.screen().At(75, 20), (Cell{217, kFrame}));
  EXPECT_EQ(pc.screen().At(5, 12), (Cell{179, kFrame}));
  EXPECT_EQ(pc.screen().At(40, 20), (Cell{196, kFrame}));
  EXPECT_EQ(pc.screen().At(6, 6), (Cell{' ', kFrame}));
  EXPECT_EQ(pc.screen().At(40, 16), (Cell{' ', kFrame}));
  EXPECT_EQ(pc.screen().At(4, 5), Cell{});  // nothing outside the window
  EXPECT_EQ(pc.screen().At(76, 20), Cell{});

  // The title is centred in columns 5..75 of the top frame row: 15 characters
  // from column 5 + (71 - 15) div 2 = 33.
  ExpectText(33, 5, " SPLIT PROCESS ", kFrame);
  EXPECT_EQ(pc.screen().At(32, 5).character, 196);
  EXPECT_EQ(pc.screen().At(48, 5).character, 196);

  // The labels without a figure are 13 characters with their trailing blank, so values begin at
  // column 20 on the left (7 + 13) and 58 on the right (45 + 13). "Last message: " has 14, which
  // puts its text at 21.
  ExpectText(7, 7, "State      : ", kLabel);
  ExpectText(7, 8, "Line number: ", kLabel);
  ExpectText(7, 9, "Total lines: ", kLabel);
  ExpectText(7, 10, "Checksum   : ", kLabel);
  ExpectText(7, 12, "Export to  : ", kLabel);
  ExpectText(7, 14, "Disk free  : 1024 Kbytes", kLabel);
  ExpectText(45, 7, "Main File  : ", kLabel);
  ExpectText(45, 8, "Destination: ", kLabel);
  ExpectText(45, 10, "Total Parts: ", kLabel);
  ExpectText(45, 12, "File size  : ", kLabel);
  ExpectText(45, 14, "Mem free   : 32 Kbytes", kLabel);
  ExpectText(7, 18, "Last message: Start process", kLabel);
  // The value cells after the labels are still the blank window fill.
  EXPECT_EQ(pc.screen().At(20, 7), (Cell{' ', kFrame}));
  EXPECT_EQ(pc.screen().At(58, 8), (Cell{' ', kFrame}));
  // Rows 15 to 17 stay empty for an outside program's output.
  for (int row = 15; row <= 17; ++row) EXPECT_EQ(pc.screen().Text(6, 74, row), std::string(69, ' '));

  // PutField writes in the console's current colour, so the panel has to leave the value colour
  // set for the writes that follow.
  EXPECT_EQ(pc.console().TextAttr(), kValue);
  EXPECT_EQ(kit.WindowCount(), 1);
}

TEST_F(StatusWindowTest, ValuesWrittenAfterThePanelAreYellowOnLightGrey) {
  ShowStatusPanel(kit, " RECOVER PROCESS ", StatusFigures{0, 0});
  ExpectText(32, 5, " RECOVER PROCESS ", kFrame);

  PutField(pc.console(), 20, 7, "Recover VEK file  ");
  PutField(pc.console(), 58, 7, "DEMO.ZIP");
  ExpectText(20, 7, "Recover VEK file  ", kValue);
  ExpectText(58, 7, "DEMO.ZIP", kValue);
  ExpectText(7, 7, "State      : ", kLabel);

  // The message column is 21: "PRESS ANY KEY ..." covers "Start process".
  PutField(pc.console(), 21, 18, "PRESS ANY KEY ...");
  ExpectText(7, 18, "Last message: ", kLabel);
  ExpectText(21, 18, "PRESS ANY KEY ...", kValue);
  // The 17 characters from column 21 end at 37, so column 38 is the first past the text and keeps
  // the window's own fill.
  EXPECT_EQ(pc.screen().At(38, 18), (Cell{' ', kFrame}));
}

TEST_F(StatusWindowTest, LongerStateTextsAreWipedByTheirTrailingBlanks) {
  ShowStatusPanel(kit, " SPLIT PROCESS ", StatusFigures{0, 0});
  // Only its length, 23, is used: columns 20 to 42 are read back, so that leftovers of a longer
  // text would show.
  const std::string field_end = "Split file DONE        ";  // the longest state text
  PutField(pc.console(), 20, 7, "Convert at VEK file  ");
  PutField(pc.console(), 20, 7, "Checking VEK file    ");
  PutField(pc.console(), 20, 7, "Dividing VEK file    ");
  // PutField adds no blanks of its own. These 17 letters over the 19 of "Convert at VEK file"
  // would leave "le" behind if the text did not bring its own blanks.
  EXPECT_EQ(Text(20, 7, field_end.size()), "Dividing VEK file      ");
  PutField(pc.console(), 20, 7, "Split file DONE        ");
  EXPECT_EQ(Text(20, 7, field_end.size()), "Split file DONE        ");
  PutField(pc.console(), 20, 7, "Recover file DONE      ");
  PutField(pc.console(), 20, 7, "PRESS ANY KEY ...     ");
  EXPECT_EQ(Text(20, 7, field_end.size()), "PRESS ANY KEY ...      ");
}

TEST_F(StatusWindowTest, FreeSpaceFiguresAreShownInFull) {
  struct Case {
    StatusFigures figures;
    std::string disk_line;
    std::string memory_line;
  };
  // In the third case the memory figure is 2^31, one past the largest signed 32-bit number, and
  // the disk figure is past 2^32. Negative figures are shown as 0.
  const Case cases[] = {
      {{1024, 32}, "Disk free  : 1024 Kbytes", "Mem free   : 32 Kbytes"},
      {{0, 0}, "Disk free  : 0 Kbytes", "Mem free   : 0 Kbytes"},
      // Past 32 bits: no wrap to a negative figure.
      {{5000000000LL, 2147483648LL}, "Disk free  : 5000000000 Kbytes", "Mem free   : 2147483648 Kbytes"},
      {{-1, -5}, "Disk free  : 0 Kbytes", "Mem free   : 0 Kbytes"},
  };
  for (const Case& c : cases) {
    ShowStatusPanel(kit, " SPLIT PROCESS ", c.figures);
    ExpectText(7, 14, c.disk_line, kLabel);
    ExpectText(45, 14, c.memory_line, kLabel);
    kit.CloseWindow();
  }
}

TEST_F(StatusWindowTest, MeasuredFiguresAreKilobytesOfTheMachine) {
  ShowStatusPanel(kit, " SPLIT PROCESS ");
  const std::string disk = FigureAfter(7, 14, "Disk free  : ");
  const std::string memory = FigureAfter(45, 14, "Mem free   : ");
  ASSERT_FALSE(disk.empty());
  ASSERT_FALSE(memory.empty());
  // strtod would accept a sign and stop quietly at a separator, so only digits may get as far as
  // the comparison.
  ASSERT_EQ(disk.find_first_not_of("0123456789"), std::string::npos) << disk;
  ASSERT_EQ(memory.find_first_not_of("0123456789"), std::string::npos) << memory;
  // Both change while the test runs; a figure in bytes or in megabytes
  // would be far outside these bounds.
  const double disk_now = static_cast<double>(FreeDiskKilobytes());
  const double memory_now = static_cast<double>(FreeMemoryKilobytes());
  // The flat 1024 keeps the bound usable when little is free. With 1000000 Kbytes free the disk
  // figure may be off by 101024 and the memory figure, which moves faster, by 501024.
  EXPECT_NEAR(std::strtod(disk.c_str(), nullptr), disk_now, disk_now * 0.1 + 1024);
  EXPECT_NEAR(std::strtod(memory.c_str(), nullptr), memory_now, memory_now * 0.5 + 1024);
}

TEST_F(StatusWindowTest, PutFieldOffTheScreenWritesNothingAndLeavesTheCursor) {
  struct Position {
    int column;
    int row;
  };
  // Columns 0 and 81 and rows 0 and 26 lie just beyond the edges; 255 is the largest value an
  // 8-bit coordinate can hold.
  const Position off_screen[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {0, 0}, {255, 255}};
  pc.console().GotoXY(10, 10);
  const ScreenMemory before = pc.screen();
  for (const Position& p : off_screen) {
    PutField(pc.console(), static_cast<std::uint8_t>(p.column), static_cast<std::uint8_t>(p.row), "X");
    EXPECT_TRUE(pc.screen() == before) << p.column << "," << p.row;
    EXPECT_EQ(pc.console().WhereX(), 10);
    EXPECT_EQ(pc.console().WhereY(), 10);
  }
}

TEST_F(StatusWindowTest, PutFieldWritesAtTheCursorAndRunsOnLikeTheConsole) {
  pc.console().SetTextAttr(0x1F);
  PutField(pc.console(), 1, 1, "AB");
  EXPECT_EQ(pc.screen().At(1, 1), (Cell{'A', 0x1F}));
  EXPECT_EQ(pc.screen().At(2, 1), (Cell{'B', 0x1F}));
  EXPECT_EQ(pc.console().WhereX(), 3);
  EXPECT_EQ(pc.console().WhereY(), 1);

  // Past column 80 the text goes on at column 1 of the next row.
  PutField(pc.console(), 78, 3, "CDEFG");
  // C, D and E fill columns 78 to 80, F and G take columns 1 and 2 of row 4, and the cursor stops
  // after them at column 3.
  EXPECT_EQ(Text(78, 3, 3), "CDE");
  EXPECT_EQ(Text(1, 4, 2), "FG");
  EXPECT_EQ(pc.console().WhereX(), 3);
  EXPECT_EQ(pc.console().WhereY(), 4);

  // The last cell is accepted; writing into it scrolls the screen up a row,
  // as the console does past row 25.
  PutField(pc.console(), 80, 25, "Z");
  // Z is written on row 25 and the scroll lifts it to 24. The same scroll moves "FG" from row 4 to
  // row 3 and leaves the cursor at the start of the bottom row.
  EXPECT_EQ(pc.screen().At(80, 24), (Cell{'Z', 0x1F}));
  EXPECT_EQ(Text(1, 3, 2), "FG");
  EXPECT_EQ(pc.console().WhereX(), 1);
  EXPECT_EQ(pc.console().WhereY(), 25);
}

TEST_F(StatusWindowTest, ArchiverScreenIsBlackWithARuleAndTitle) {
  ShowStatusPanel(kit, " RECOVER PROCESS ", StatusFigures{0, 0});
  const ScreenMemory panel = pc.screen();
  OpenArchiverScreen(kit, " PKWARE ");

  for (int column = 1; column <= 80; ++column) {
    const bool in_title = column >= 35 && column < 35 + 8;
    if (!in_title) {
      EXPECT_EQ(pc.screen().At(column, 1), (Cell{196, 7})) << column;
    }
  }
  ExpectText(35, 1, " PKWARE ", 7);
  for (int row = 2; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(pc.screen().At(column, row), (Cell{' ', 7})) << column << "," << row;
    }
  }
  EXPECT_EQ(pc.console().WhereX(), 1);
  EXPECT_EQ(pc.console().WhereY(), 3);
  EXPECT_EQ(pc.console().TextAttr(), 7);
  EXPECT_EQ(kit.WindowCount(), 2);

  // Closing it gives the status window back.
  kit.CloseWindow();
  // The close takes off only the top window, so the whole screen has to match the copy made before
  // the archiver screen covered it.
  EXPECT_TRUE(pc.screen() == panel);
}

}  // namespace
}  // namespace dovetrax
