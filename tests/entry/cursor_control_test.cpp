/*
 * Checks that hiding the console cursor remembers the shape in force and that restoring puts that
 * shape back. Each test starts from a headless console already set to a known shape, so a wrong
 * restore shows as a different number. A hide while hidden and a restore while shown must both
 * leave the console as it is.
 */
#include "entry/cursor_control.h"

#include <gtest/gtest.h>

#include "platform/headless_backend.h"
#include "platform/pc.h"

namespace dovetrax {
namespace {

constexpr std::uint16_t kStartShape = 0x0B0C;

class CursorControlTest : public ::testing::Test {
 protected:
  CursorControlTest() { console().SetCursorShape(kStartShape); }
  Console& console() { return pc.console(); }
  // The order of these members matters: pc is built on backend, and cursor on the console of pc.
  HeadlessBackend backend;
  Pc pc{backend};
  CursorControl cursor{pc.console()};
};

TEST_F(CursorControlTest, HideSetsTheHiddenShapeAndRestoreBringsBackTheOld) {
  EXPECT_FALSE(cursor.hidden());
  cursor.HideCursor();
  EXPECT_TRUE(cursor.hidden());
  EXPECT_EQ(console().CursorShape(), 0x2000);
  EXPECT_FALSE(console().cursor().visible());
  cursor.RestoreCursor();
  EXPECT_FALSE(cursor.hidden());
  EXPECT_EQ(console().CursorShape(), kStartShape);
}

TEST_F(CursorControlTest, IsAFlagNotACount) {
  cursor.HideCursor();
  console().SetCursorShape(0x0101);  // someone else changes the shape meanwhile
  cursor.HideCursor();
  EXPECT_EQ(console().CursorShape(), 0x0101) << "a second hide does nothing";
  cursor.RestoreCursor();
  EXPECT_EQ(console().CursorShape(), kStartShape) << "the shape from before the first hide";

  console().SetCursorShape(0x0007);
  cursor.RestoreCursor();
  EXPECT_EQ(console().CursorShape(), 0x0007) << "a second restore does nothing";
}

TEST_F(CursorControlTest, RestoreWithoutHideChangesNothing) {
  console().SetCursorShape(0x0607);
  cursor.RestoreCursor();
  EXPECT_EQ(console().CursorShape(), 0x0607);
  EXPECT_FALSE(cursor.hidden());
}

}  // namespace
}  // namespace dovetrax
