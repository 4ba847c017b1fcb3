/*
 * Checks what the console puts on the screen and what it reads from the keyboard and mouse, with a
 * headless backend in place of a terminal. Each test gets a machine of its own. Input is queued in
 * the backend before it is read, while output is judged by the cells of the screen memory or by
 * the backend's counts of bells and presents. Time passes only when a test asks for it.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/headless_backend.h"
#include "platform/pc.h"

namespace dovetrax {
namespace {

class ConsoleTest : public testing::Test {
 protected:
  // The order of these fields counts: pc_ is built from backend_, and the two references are taken
  // from pc_.
  HeadlessBackend backend_;
  Pc pc_{backend_};
  Console& console_ = pc_.console();
  ScreenMemory& screen_ = pc_.screen();
};

TEST_F(ConsoleTest, WritesWrapAtColumn80AndScrollPastRow25) {
  console_.SetTextAttr(0x1E);
  console_.GotoXY(79, 24);
  console_.Write("abc");
  EXPECT_EQ(screen_.Text(79, 80, 24), "ab");
  EXPECT_EQ(screen_.At(1, 25).character, 'c');
  // The first write left ab in row 24 and c in row 25. Filling the last cell scrolls at once, so d
  // ends up in row 24 and ab in row 23.
  console_.GotoXY(80, 25);
  console_.Write("d");  // the last cell: the screen moves up one row
  EXPECT_EQ(screen_.Text(79, 80, 23), "ab");
  EXPECT_EQ(screen_.At(80, 24).character, 'd');
  EXPECT_EQ(screen_.At(1, 25), (Cell{' ', 0x1E}));
  EXPECT_EQ(console_.WhereX(), 1);
  EXPECT_EQ(console_.WhereY(), 25);
}

TEST_F(ConsoleTest, ControlCodesAreGlyphsForWriteButObeyedByTheTeletype) {
  console_.Write("\r\n");
  EXPECT_EQ(screen_.Text(1, 2, 1), "\r\n");
  console_.GotoXY(1, 2);
  console_.WriteTeletype("ab\r\nc\a");
  EXPECT_EQ(screen_.Text(1, 2, 2), "ab");
  EXPECT_EQ(screen_.Text(1, 2, 3), "c ");
  // The bell is the terminal's own, not a tone of the speaker.
  EXPECT_EQ(backend_.bells(), 1);
  EXPECT_TRUE(backend_.tones().empty());
}

TEST_F(ConsoleTest, PlainReadGivesZeroThenTheScanCode) {
  backend_.PressExtended(scan::kF1);
  backend_.Click(3, 4);
  backend_.Type("x");
  EXPECT_EQ(console_.ReadKey(), 0);
  EXPECT_EQ(console_.ReadKey(), scan::kF1);
  EXPECT_EQ(console_.ReadKey(), 'x');  // the click is skipped
}

TEST_F(ConsoleTest, KitReadGivesTheExtendedCodeAndClicks) {
  backend_.PressExtended(scan::kUp);
  backend_.Click(3, 4);
  EXPECT_EQ(console_.ReadEvent().key.kit_code(), kitkey::kUp);
  const InputEvent click = console_.ReadEvent();
  EXPECT_EQ(click.kind, InputEvent::Kind::kClick);
  EXPECT_EQ(click.column, 3);
  EXPECT_EQ(click.row, 4);
  EXPECT_THROW(console_.ReadEvent(), ScriptExhausted);
}

TEST_F(ConsoleTest, WritesAreShownAtMostEveryFewTensOfMilliseconds) {
  const int before = backend_.presents();
  for (int i = 0; i < 1000; ++i) console_.Write("x");
  EXPECT_EQ(backend_.presents(), before);  // no time has passed
  // The clock then stands still again, so the next thousand writes share the one present that has
  // come due.
  backend_.SleepMs(50);
  for (int i = 0; i < 1000; ++i) console_.Write("x");
  EXPECT_EQ(backend_.presents(), before + 1);
  console_.Delay(10);  // a pause always shows the screen
  EXPECT_EQ(backend_.presents(), before + 2);
}

}  // namespace
}  // namespace dovetrax
