// The window stack: what a window draws, and that closing gives back the
// screen and the cursor exactly.
#include "kit_fixture.h"

namespace dovetrax::testing {
namespace {

// These tests open windows and move the cursor, then read the effect back as screen cells, cursor
// position and cursor shape. What closing must restore is copied just before a window opens, after
// the pattern and the cursor are set, and compared once it has closed. Windows stack up to
// Kit::kMaxWindows, and the newest closes first.
TEST_F(KitTest, ShadowedWindowDrawsItsShadowAndGivesEverythingBack) {
  PaintPattern();
  console().GotoXY(12, 20);
  console().SetCursorShape(0x0607);
  const ScreenMemory before = screen();
  ASSERT_TRUE(kit.OpenWindow(23, 4, 57, 13, 15, 4, 5));
  const Cell shadow{219, 0x08};
  // The shadow lies one column left and one row down: column 22 from row 5, then row 14 as far as
  // column 55, two short of the right edge at 57. Column 56 on that row must keep its pattern.
  for (int row = 5; row <= 14; ++row) EXPECT_EQ(screen().At(22, row), shadow) << row;
  for (int column = 23; column <= 55; ++column) EXPECT_EQ(screen().At(column, 14), shadow) << column;
  EXPECT_EQ(screen().At(22, 4), before.At(22, 4));
  EXPECT_EQ(screen().At(56, 14), before.At(56, 14));
  EXPECT_EQ(screen().At(58, 5), before.At(58, 5));
  for (int row = 4; row <= 13; ++row) {
    // Style 5 less five is style 0, which has no frame, so all 35 columns are blank.
    EXPECT_EQ(screen().Text(23, 57, row), std::string(35, ' ')) << row;
    EXPECT_EQ(RunAttribute(screen(), 23, 57, row), Attribute(15, 4)) << row;
  }
  // Both shape and position are changed here, or the cursor checks below could pass with nothing
  // restored.
  kit.CursorOff();
  kit.MoveCursor(1, 1);
  kit.CloseWindow();
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(console().WhereX(), 12);
  EXPECT_EQ(console().WhereY(), 20);
  EXPECT_EQ(console().CursorShape(), 0x0607);
  EXPECT_EQ(kit.WindowCount(), 0);
}

TEST_F(KitTest, ShadowStylesDrawTheirFrameStyleLessFive) {
  kit.OpenWindow(10, 5, 20, 9, 15, 1, 7);  // 7 draws style 2 with a shadow
  EXPECT_EQ(screen().At(10, 5).character, 201);
  EXPECT_EQ(screen().At(20, 9).character, 188);
  EXPECT_EQ(screen().At(9, 6), (Cell{219, 0x08}));
  EXPECT_EQ(screen().At(18, 10), (Cell{219, 0x08}));
  EXPECT_EQ(screen().At(19, 10), Cell{});
}

TEST_F(KitTest, NoShadowAtTheLeftEdge) {
  // A shadow would need column 0, so the whole of it is dropped, the row below the window
  // included.
  kit.OpenWindow(1, 1, 80, 20, 15, 1, 5);
  EXPECT_EQ(screen().At(1, 21), Cell{});
  EXPECT_EQ(screen().At(40, 21), Cell{});
}

TEST_F(KitTest, NestedWindowsCloseNewestFirstEachGivingBackItsOwnScreen) {
  PaintPattern();
  std::vector<ScreenMemory> screens;
  std::vector<CursorState> cursors;
  for (int i = 0; i < Kit::kMaxWindows; ++i) {
    console().GotoXY(1 + i, 2 + i);
    // Shapes alternate so that restoring a neighbouring level's cursor shows up as a failure.
    console().SetCursorShape(i % 2 == 0 ? kHiddenCursorShape : kUnderlineCursorShape);
    screens.push_back(screen());
    cursors.push_back(console().cursor());
    ASSERT_TRUE(kit.OpenWindow(2 + 3 * i, 1 + i, 30 + 3 * i, 10 + i, i, 7 - i % 7, i % 10)) << i;
  }
  EXPECT_EQ(kit.WindowCount(), 10);
  // The eleventh is refused and draws nothing.
  const ScreenMemory full = screen();
  EXPECT_FALSE(kit.OpenWindow(1, 1, 80, 25, 15, 4, 2));
  EXPECT_EQ(screen(), full);
  EXPECT_EQ(kit.WindowCount(), 10);
  // screens[i] was copied before window i opened, so it still holds windows 0 to i - 1.
  for (int i = Kit::kMaxWindows - 1; i >= 0; --i) {
    kit.CloseWindow();
    EXPECT_EQ(screen(), screens[i]) << i;
    EXPECT_EQ(console().WhereX(), cursors[i].column) << i;
    EXPECT_EQ(console().WhereY(), cursors[i].row) << i;
    EXPECT_EQ(console().CursorShape(), cursors[i].shape) << i;
  }
  EXPECT_EQ(kit.WindowCount(), 0);
  kit.CloseWindow();  // with no window open, nothing happens
  EXPECT_EQ(screen(), screens[0]);
}

TEST_F(KitTest, CursorModes) {
  kit.CursorOff();
  EXPECT_EQ(console().CursorShape(), 0x2000);
  EXPECT_FALSE(console().cursor().visible());
  kit.CursorOn();
  EXPECT_EQ(console().CursorShape(), 0x0607);
  kit.MoveCursor(1, 24);
  EXPECT_EQ(console().WhereX(), 1);
  EXPECT_EQ(console().WhereY(), 24);
}

TEST(KitStartMode, RestoreStartModeGivesBackTheShapeFoundAtStart) {
  RecordingBackend backend;
  backend.SetStartCursorShape(0x000D);  // a terminal whose own cursor is a block
  Pc pc(backend);
  Kit kit(pc);
  kit.CursorOff();
  kit.RestoreStartMode();
  EXPECT_EQ(pc.console().CursorShape(), 0x000D);
  // CursorOn sets the underline shape, whatever shape was found at start.
  kit.CursorOn();
  EXPECT_EQ(pc.console().CursorShape(), 0x0607);
}

}  // namespace
}  // namespace dovetrax::testing
