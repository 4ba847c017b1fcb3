// The status window as the jobs write it: names drawn in code page 437, and
// no value past the window's right frame, so the desktop is whole again
// when the window closes.
#include <gtest/gtest.h>

#include <string>

#include "entry/cursor_control.h"
#include "kit/kit.h"
#include "platform/headless_backend.h"
#include "platform/pc.h"
#include "status/status_window_report.h"

namespace dovetrax {
namespace {

std::string Padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

class StatusWindowReportTest : public ::testing::Test {
 protected:
  StatusWindowReportTest() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) pc.screen().Put(column, row, Cell{177, 0x1F});
    }
    desktop = pc.screen();
    report.Open(" SPLIT PROCESS ");
  }
  std::string Text(int column, int row, int length) const {
    return pc.screen().Text(column, column + length - 1, row);
  }

  HeadlessBackend backend;
  Pc pc{backend};
  Kit kit{pc};
  CursorControl cursor{pc.console()};
  StatusWindowReport report{kit, cursor};
  ScreenMemory desktop;
};

TEST_F(StatusWindowReportTest, NamesAreDrawnInCodePage437) {
  report.MainFile("caf\xC3\xA9.txt");
  report.Destination("caf\xC3\xA9.VEK");
  report.PartFile(1, "caf\xC3\xA9.!1");
  EXPECT_EQ(Text(58, 7, 8), "caf\x82.txt");
  EXPECT_EQ(Text(58, 8, 9), "caf\x82.!1  ");
  report.MainFile("a\xE0\x80\xAF" "b.txt");
  EXPECT_EQ(Text(58, 7, 9), "a\xFE\xFE\xFE" "b.txt");
}

// A 44-character name at 58,7 stops at the right frame (column 75), and
// long messages at 21,18 keep inside it; after the window closes the
// desktop is as it was.
TEST_F(StatusWindowReportTest, ValuesStopAtTheRightFrameAndLeaveTheDesktopClean) {
  const std::string name = std::string(40, 'N') + ".ZIP";
  report.MainFile(name);
  EXPECT_EQ(Text(58, 7, 18), name.substr(0, 18));
  EXPECT_EQ(pc.screen().At(76, 7), desktop.At(76, 7));
  EXPECT_EQ(pc.screen().At(58, 8).character, ' ') << "nothing wraps onto the next row";
  EXPECT_EQ(pc.screen().At(1, 8), desktop.At(1, 8));

  const std::string messages[] = {
      "DOVETRAX: F(05) Fata error!   BAD CRC in file: VERYLONGSTEMNAME.VEK",
      "DOVETRAX: F(06) Fata error!   converter failed: VEK.COM and more words",
      "DOVETRAX: F(07) Fata error!   too many parts: VERYLONGSTEMNAME.VEK",
  };
  // A message too long for its row has its name on the row above.
  for (const std::string& message : messages) {
    report.LastMessage(message);
    const std::size_t name = message.find(": ", 30) + 2;
    EXPECT_EQ(Text(21, 18, 54), Padded(message.substr(0, name - 1), 54)) << message;
    EXPECT_EQ(Text(7, 17, 68), Padded(message.substr(name), 68)) << message;
    EXPECT_EQ(Text(76, 17, 5), desktop.Text(76, 80, 17)) << message;
    EXPECT_EQ(Text(76, 18, 5), desktop.Text(76, 80, 18)) << message;
    EXPECT_EQ(Text(1, 19, 4), desktop.Text(1, 4, 19)) << message;
  }
  report.End(false, "");
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_TRUE(pc.screen() == desktop);
}

// The Parts' own message with a short name ends on the frame's column, as
// it always did.
TEST_F(StatusWindowReportTest, AMessageMayReachTheFramesColumn) {
  report.LastMessage("DOVETRAX: F(05) Fata error!   BAD CRC in file: DEMO.VEK");
  EXPECT_EQ(Text(21, 18, 55), "DOVETRAX: F(05) Fata error!   BAD CRC in file: DEMO.VEK");
}

}  // namespace
}  // namespace dovetrax
