// The bottom rows of the status window as a job leaves them: the last
// message on row 18 and, above it, the rest of a message that does not fit
// and the lines that name parts, the most urgent on row 17. Each case is
// what a job tells the report and the three rows a person then reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entry/cursor_control.h"
#include "kit/kit.h"
#include "platform/pc.h"
#include "status/status_window_report.h"
#include "support/recording_backend.h"

namespace dovetrax {
namespace {

constexpr std::uint8_t kFrameLine = 179;
// A name of 60 characters, as a picker hands a long one over.
const std::string kLong = "holiday_photos_2024_summer_vacation_italy_and_the_lakes_1234";

std::string Padded(std::string text, std::size_t length) {
  text.resize(length, ' ');
  return text;
}

std::vector<std::uint32_t> Numbers(std::initializer_list<std::uint32_t> first, std::uint32_t from, std::uint32_t to,
                                   std::uint32_t step) {
  std::vector<std::uint32_t> numbers(first);
  for (std::uint32_t n = from; n <= to; n += step) numbers.push_back(n);
  return numbers;
}

class MessageRowsTest : public ::testing::Test {
 protected:
  MessageRowsTest() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) pc.screen().Put(column, row, Cell{177, 0x1F});
    }
    desktop = pc.screen();
  }
  // The screen a person reads: at the closing wait once the job has ended,
  // as it stands before.
  const ScreenMemory& Seen() const { return backend.paused() ? backend.paused()->screen : pc.screen(); }
  // Rows 16 and 17 inside the frame, row 18 from the message's column to
  // the one before the frame.
  std::string Row(int row) const { return row == 18 ? Seen().Text(21, 74, 18) : Seen().Text(7, 74, row); }

  testing::RecordingBackend backend;
  Pc pc{backend};
  Kit kit{pc};
  CursorControl cursor{pc.console()};
  StatusWindowReport report{kit, cursor};
  ScreenMemory desktop;
};

struct RowsCase {
  const char* what;
  std::function<void(StatusWindowReport&)> tell;
  std::string row16, row17, row18;
};

TEST_F(MessageRowsTest, EveryMessageAndPartsLineOnItsRow) {
  const std::string f04 = "DOVETRAX: F(04) Fata error!   DEMO.!2 missing.";
  const std::string twice = kLong + kLong + ".VEK";
  const RowsCase cases[] = {
      {"missing parts above F(04)",
       [&](StatusWindowReport& r) {
         r.MissingParts({2, 4, 5}, 7);
         r.LastMessage(f04);
       },
       "", "DOVETRAX: missing parts 2, 4-5 of 7", f04},
      {"one missing part in the singular",
       [&](StatusWindowReport& r) {
         r.MissingParts({2}, 7);
         r.LastMessage(f04);
       },
       "", "DOVETRAX: missing part 2 of 7", f04},
      {"40 of 96 missing: counted first, whole numbers, then ...",
       [&](StatusWindowReport& r) {
         r.MissingParts(Numbers({2, 3, 5, 8, 10, 11, 12}, 14, 78, 2), 96);
         r.LastMessage(f04);
       },
       "", "DOVETRAX: missing 40 of 96: 2-3, 5, 8, 10-12, 14, 16, 18, 20, ...", f04},
      {"damaged parts with too little parity, nothing missing, beside the damaged files",
       [&](StatusWindowReport& r) {
         r.DamagedParts({{"DEMO.!4", 4}, {"DEMO.!6", 6}, {"DEMO.!9", 9}, {"DEMO.!11", 11}}, 24);
         r.LostParts({}, {4, 6, 9, 11}, 24, 1);
         r.LastMessage("DOVETRAX: F(05) Fata error!   BAD CRC in file: DEM.VEK");
       },
       "DOVETRAX: damaged 4 of 24: DEMO.!4 (part 4), DEMO.!6 (part 6), ...",
       "DOVETRAX: damaged parts 4, 6, 9, 11 of 24; 1 more parity part needed",
       "DOVETRAX: F(05) Fata error!   BAD CRC in file: DEM.VEK"},
      {"a damaged part of a long name: the name's end",
       [&](StatusWindowReport& r) { r.DamagedParts({{kLong + ".!4", 4}}, 24); },
       "", "DOVETRAX: damaged: ..." + kLong.substr(kLong.size() - 34) + ".!4 (part 4)", ""},
      {"a copy left out and the part rebuilt: both told",
       [&](StatusWindowReport& r) {
         r.SecondCopies({{"DEMO.!7", 5}}, 24);
         r.RebuiltParts({5}, 24);
       },
       "DOVETRAX: differing copy left out: DEMO.!7 (part 5)", "DOVETRAX: rebuilt part 5 from parity", ""},
      {"18 parts rebuilt: no number cut in half",
       [&](StatusWindowReport& r) { r.RebuiltParts(Numbers({}, 6, 125, 7), 130); },
       "", "DOVETRAX: rebuilt 18 of 130 from parity: 6, 13, 20, 27, 34, 41, ...", ""},
      {"parts rebuilt overcome the lines that named them lost",
       [&](StatusWindowReport& r) {
         r.MissingParts({2}, 24);
         r.DamagedParts({{"DEMO.!5", 5}}, 24);
         r.RebuiltParts({2, 5}, 24);
       },
       "", "DOVETRAX: rebuilt parts 2, 5 from parity", ""},
      {"F(04) with a long name: the name above, the list above it",
       [&](StatusWindowReport& r) {
         r.MissingParts({2, 4, 5}, 7);
         r.LastMessage("DOVETRAX: F(04) Fata error!   " + kLong + ".!2 missing.");
       },
       "DOVETRAX: missing parts 2, 4-5 of 7", kLong + ".!2", "DOVETRAX: F(04) Fata error!   missing."},
      {"F(05) with a long name",
       [&](StatusWindowReport& r) { r.LastMessage("DOVETRAX: F(05) Fata error!   BAD CRC in file: " + kLong + ".VEK"); },
       "", kLong + ".VEK", "DOVETRAX: F(05) Fata error!   BAD CRC in file:"},
      {"F(09): words too long too, the code stays",
       [&](StatusWindowReport& r) {
         r.LastMessage("DOVETRAX: F(09) Fata error!   source would be overwritten: " + kLong + ".!1");
       },
       "source would be overwritten:", kLong + ".!1", "DOVETRAX: F(09) Fata error!"},
      {"F(09) with a short name: the rest on one row",
       [&](StatusWindowReport& r) { r.LastMessage("DOVETRAX: F(09) Fata error!   source would be overwritten: A.!1"); },
       "", "source would be overwritten: A.!1", "DOVETRAX: F(09) Fata error!"},
      {"a name longer than its row loses its start",
       [&](StatusWindowReport& r) { r.LastMessage("DOVETRAX: F(05) Fata error!   BAD CRC in file: " + twice); },
       "", "..." + twice.substr(twice.size() - 65), "DOVETRAX: F(05) Fata error!   BAD CRC in file:"},
      {"a message without a code: its name found after its own words",
       [&](StatusWindowReport& r) { r.LastMessage("DOVETRAX: no part in: " + kLong + ".eml"); },
       "", kLong + ".eml", "DOVETRAX: no part in:"},
      {"F(05) overcome by a rebuild: wiped by the closing prompt",
       [&](StatusWindowReport& r) {
         r.LastMessage("DOVETRAX: F(05) Fata error!   BAD CRC in file: PAR.VEK");
         r.DamagedParts({{"PAR.!3", 3}}, 5);
         r.RebuiltParts({3}, 5);
         r.End(true, "Recover file DONE      ");
       },
       "", "DOVETRAX: rebuilt part 3 from parity", "PRESS ANY KEY ..."},
      {"a long name's F(05) overcome: its name goes too",
       [&](StatusWindowReport& r) {
         r.LastMessage("DOVETRAX: F(05) Fata error!   BAD CRC in file: " + kLong + ".VEK");
         r.End(true, "Recover file DONE      ");
       },
       "", "", "PRESS ANY KEY ..."},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.what);
    backend.Forget();
    report.Open(" RECOVER PROCESS ");
    c.tell(report);
    EXPECT_EQ(Row(16), Padded(c.row16, 68));
    EXPECT_EQ(Row(17), Padded(c.row17, 68));
    EXPECT_EQ(Row(18), Padded(c.row18.empty() ? "Start process" : c.row18, 54));
    for (int row = 16; row <= 18; ++row) {
      EXPECT_EQ(Seen().At(6, row).character, ' ') << "row " << row;
      EXPECT_EQ(Seen().At(75, row).character, kFrameLine) << "row " << row;
    }
    if (!backend.paused()) report.Abandon();
    EXPECT_TRUE(pc.screen() == desktop);
  }
}

// A message with a short name reaches the frame's column; a shorter text
// over it gives the frame its line back.
TEST_F(MessageRowsTest, ATextOverAMessageOnTheFramesColumnPutsTheFrameBack) {
  report.Open(" RECOVER PROCESS ");
  report.LastMessage("DOVETRAX: F(05) Fata error!   BAD CRC in file: DEMO.VEK");
  EXPECT_EQ(pc.screen().At(75, 18).character, 'K');
  report.End(true, "Recover file DONE      ");
  EXPECT_EQ(Row(18), Padded("PRESS ANY KEY ...", 54));
  EXPECT_EQ(Seen().At(75, 18), (Cell{kFrameLine, Attribute(15, 7)}));
}

// A message the archiver screen showed (the archive not unpacked) is said
// again in the status window, and the closing screen still says it above
// the prompt.
TEST_F(MessageRowsTest, AnArchiverMessageStaysOnTheClosingScreen) {
  report.Open(" RECOVER PROCESS ");
  const std::string f10 = "DOVETRAX: F(10) Fata error!   can't unpack: x[1].zip";
  report.OpenArchiver(" PKWARE ");
  report.ProgramRefused(f10);
  EXPECT_EQ(pc.screen().Text(21, 20 + static_cast<int>(f10.size()), 18), f10) << "on the archiver screen";
  report.CloseArchiver();
  EXPECT_EQ(pc.screen().Text(21, 74, 18), Padded(f10, 54));
  report.RebuiltParts({4}, 9);
  report.End(true, "Recover file DONE      ");
  EXPECT_EQ(Row(18), Padded("PRESS ANY KEY ...", 54));
  EXPECT_EQ(Row(17), Padded(f10, 68));
  EXPECT_EQ(Row(16), Padded("DOVETRAX: rebuilt part 4 from parity", 68));
}

// A long name in an archiver's message keeps its end, on the archiver
// screen (to column 80) as on the closing screen (to the frame).
TEST_F(MessageRowsTest, AnArchiverMessageWithALongNameKeepsTheNamesEnd) {
  report.Open(" RECOVER PROCESS ");
  const std::string head = "DOVETRAX: F(10) Fata error!   can't unpack: ";
  const std::string zip = kLong + "[1].zip";
  report.OpenArchiver(" PKWARE ");
  report.ProgramRefused(head + zip);
  EXPECT_EQ(pc.screen().Text(21, 80, 18), head + "..." + zip.substr(zip.size() - 13));
  report.CloseArchiver();
  report.End(true, "Recover file DONE      ");
  EXPECT_EQ(Row(17), head + "..." + zip.substr(zip.size() - 21));
}

// The converter's output on the rows above the message row is left as it
// is, and a line that takes its row later wipes all of it.
TEST_F(MessageRowsTest, ALineOverTheConvertersOutputWipesIt) {
  report.Open(" SPLIT PROCESS ");
  const ProgramRun run = report.RunProgram(ProgramPlace::kStatusWindow, "/bin/sh",
                                           {"-c", "printf 'vek: %0100d' 0"}, {});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(Row(16), "vek: " + std::string(63, '0'));
  EXPECT_EQ(pc.screen().Text(6, 43, 17), std::string(37, '0') + " ");
  report.RebuiltParts({4}, 9);
  EXPECT_EQ(Row(16), "vek: " + std::string(63, '0'));
  EXPECT_EQ(pc.screen().Text(6, 74, 17), Padded(" DOVETRAX: rebuilt part 4 from parity", 69));
  report.Abandon();
  EXPECT_TRUE(pc.screen() == desktop);
}

// A second run of the converter starts on clean rows: what the first left
// goes, the lines of this program stay.
TEST_F(MessageRowsTest, ASecondRunDoesNotMixWithTheFirst) {
  report.Open(" RECOVER PROCESS ");
  report.RunProgram(ProgramPlace::kStatusWindow, "/bin/sh", {"-c", "printf 'vek: %0140d' 0"}, {});
  report.DamagedParts({{"DEMO.!2", 2}}, 5);
  report.RunProgram(ProgramPlace::kStatusWindow, "/bin/sh", {"-c", "printf 'vek: short'"}, {});
  EXPECT_EQ(pc.screen().Text(6, 74, 15), std::string(69, ' '));
  EXPECT_EQ(Row(16), Padded("vek: short", 68));
  EXPECT_EQ(Row(17), Padded("DOVETRAX: damaged: DEMO.!2 (part 2)", 68));
  report.Abandon();
  EXPECT_TRUE(pc.screen() == desktop);
}

}  // namespace
}  // namespace dovetrax
