/*
 * Writes small VEK files into a temporary folder, scans them through a headless console and
 * compares the job record and the screen cells with values worked out apart from the scan. The
 * fixture joins the two sides: a scan fills a record and writes to the console, and the tests read
 * both back. Tests that care about leftover cells fill the fields with marks first, so a write
 * that is too long, too short or missing shows. The last tests cover input that cannot be scanned,
 * where the record must keep its old values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "jobs/file_scan.h"
#include "jobs/job_state.h"
#include "platform/headless_backend.h"
#include "platform/pc.h"
#include "status/full_screen_jobs.h"
#include "status/status_window_report.h"
#include "vek/text_totals.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

class FileScanTest : public ::testing::Test {
 protected:
  bool Scan(const std::string& name) { return Scan(state, name); }
  bool Scan(JobState& record, const std::string& name) {
    return ScanFile(pc.console(), record, ShortText(dir.Path(name)));
  }
  // Nine marks in each of the Line number, Total lines and Checksum fields.
  void PutFieldMarks() {
    for (int row = 8; row <= 10; ++row) {
      for (int column = 20; column < 29; ++column) pc.screen().Put(column, row, Cell{'X', 7});
    }
  }
  // The last column given to Text is included, hence the minus one: Field(20, 8, 9) reads columns
  // 20 to 28, just the cells that PutFieldMarks fills.
  std::string Field(int column, int row, int length) {
    return pc.screen().Text(column, column + length - 1, row);
  }

  TempDirectory dir;
  // Must stand before pc, which is built from it: members are constructed in the order of their
  // declaration and destroyed in reverse.
  HeadlessBackend backend;
  Pc pc{backend};
  JobState state;
};

// The checksum is the sum of all bytes modulo 65536, in upper-case hex without leading zeros.
// "A\r\n" gives 65 + 13 + 10 = 88, which is 58; 65536 bytes of 255 add up to a multiple of 65536
// and give 0.
struct ScanCase {
  const char* what;
  std::string bytes;
  std::uint32_t lines;
  const char* checksum_text;
  const char* size_text;
};

TEST_F(FileScanTest, SumsEveryByteAndCountsEveryCarriageReturn) {
  const ScanCase cases[] = {
      {"empty", "", 0, "0", "0"},
      {"abc", "abc", 0, "126", "3"},
      {"one line", "A\r\n", 1, "58", "3"},
      {"no leading zeros", std::string(1, '\xAB'), 0, "AB", "1"},
      {"256 x 255", std::string(256, '\xFF'), 0, "FF00", "256"},
      {"257 x 255", std::string(257, '\xFF'), 0, "FFFF", "257"},
      {"65536 x 255 wraps", std::string(65536, '\xFF'), 0, "0", "65536"},
      {"last line without CR", "one\r\ntwo\r\nthree", 2, "4E2", "15"},
      {"LF alone is no line end", "a\nb\n\n", 0, "E1", "5"},
      {"CR after Ctrl-Z counts", "a\r\n\x1a\r\r", 3, "AC", "6"},
      {"65536 CRs do not wrap", std::string(65536, '\r'), 65536, "0", "65536"},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("NAME.VEK", c.bytes);
    // A new record for each case, so that no value from the case before can satisfy the checks.
    JobState fresh;
    ASSERT_TRUE(Scan(fresh, "NAME.VEK"));
    EXPECT_EQ(fresh.line_counter, c.lines);
    EXPECT_EQ(fresh.checksum_text, c.checksum_text);
    EXPECT_EQ(fresh.file_size_text, c.size_text);
    EXPECT_EQ(Field(20, 7, 21), "Checking VEK file    ");
    const std::string lines = std::to_string(c.lines);
    EXPECT_EQ(Field(20, 9, static_cast<int>(lines.size())), lines);
    const std::string checksum = std::string("0x") + c.checksum_text;
    EXPECT_EQ(Field(20, 10, static_cast<int>(checksum.size())), checksum);
    // A text without a CR has no running count to compare, so the Line number field is looked at
    // only from one line up.
    if (c.lines > 0) {
      EXPECT_EQ(Field(20, 8, static_cast<int>(lines.size())), lines);
    }
  }
}

// Totals told of a file (by vek, or gathered part by part) leave the same
// record and the same fields as the scan of it; totals that do not fit the
// file (another size, a Ctrl-Z in it) are refused and nothing is shown.
TEST_F(FileScanTest, ToldTotalsStandForTheScan) {
  const std::string texts[] = {"", "A\r\n", "one\r\ntwo\r\nthree", std::string(70000, '\xFF') + "\r\n",
                               "a\nb\r\r\n", std::string(65536, '\r')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    dir.Write("NAME.VEK", text);
    JobState scanned;
    std::optional<std::uint64_t> scanned_lines;
    // The same marks go in before the scan and before the told totals, so the comparison of whole
    // screens also covers the cells behind each number.
    PutFieldMarks();
    ASSERT_TRUE(ScanFile(pc.console(), scanned, ShortText(dir.Path("NAME.VEK")), scanned_lines));
    const ScreenMemory after_scan = pc.screen();
    vek::TextTotals totals;
    totals.Add(text);
    JobState told;
    std::optional<std::uint64_t> told_lines;
    PutFieldMarks();
    StatusWindowReport fields(pc.console());
    ASSERT_TRUE(TakeTextTotals(fields, told, ShortText(dir.Path("NAME.VEK")), totals, told_lines));
    EXPECT_TRUE(pc.screen() == after_scan);
    EXPECT_EQ(told.line_counter, scanned.line_counter);
    EXPECT_EQ(told.checksum_text, scanned.checksum_text);
    EXPECT_EQ(told.file_size_text, scanned.file_size_text);
    EXPECT_EQ(told_lines, scanned_lines);
  }
  dir.Write("NAME.VEK", "abc\r\n");
  vek::TextTotals other;
  other.Add("abcd\r\n");
  // Five bytes, as many as the file holds, so the size cannot be what gets these totals refused;
  // only the Ctrl-Z can. The other totals are one byte too long.
  vek::TextTotals marked;
  marked.Add("ab\x1a\r\n");
  for (const vek::TextTotals& wrong : {other, marked}) {
    JobState untouched;
    std::optional<std::uint64_t> lines;
    PutFieldMarks();
    StatusWindowReport fields(pc.console());
    EXPECT_FALSE(TakeTextTotals(fields, untouched, ShortText(dir.Path("NAME.VEK")), wrong, lines));
    EXPECT_EQ(Field(20, 9, 9), "XXXXXXXXX");
    EXPECT_EQ(untouched.checksum_text, "");
  }
}

TEST_F(FileScanTest, FieldsAreWrittenInTheCurrentAttributeAndNotCleared) {
  pc.console().SetTextAttr(0x7E);
  // An older, longer text in each field stays visible behind the new one.
  for (int row = 8; row <= 10; ++row) {
    for (int column = 20; column <= 29; ++column) pc.screen().Put(column, row, Cell{'#', 7});
  }
  dir.Write("NAME.VEK", "x\r\n");
  ASSERT_TRUE(Scan("NAME.VEK"));
  EXPECT_EQ(pc.screen().At(20, 8), (Cell{'1', 0x7E}));
  EXPECT_EQ(pc.screen().At(20, 9), (Cell{'1', 0x7E}));
  // 120 + 13 + 10 = 143, or 8F. The four characters fill columns 20 to 23, and the old mark in
  // column 24 must still be there.
  EXPECT_EQ(Field(20, 10, 5), "0x8F#");
  EXPECT_EQ(pc.screen().At(29, 8), (Cell{'#', 7}));
  EXPECT_EQ(pc.screen().At(20, 7).attribute, 0x7E);
}

// The running count is stepped digit by digit; across every change of its
// length the Line number field must read exactly the count, with what the
// field held before still standing behind it.
TEST_F(FileScanTest, LineNumberFieldEndsOnTheCountAcrossDigitCarries) {
  // Pairs such as 9 and 10 or 99 and 100 make the number longer, while 109 to 110 and 1999 to 2000
  // carry without changing its length.
  const std::uint32_t counts[] = {1, 9, 10, 11, 99, 100, 109, 110, 999, 1000, 1999, 2000, 10001, 123456};
  for (std::uint32_t count : counts) {
    SCOPED_TRACE(count);
    std::string bytes;
    for (std::uint32_t i = 0; i < count; ++i) bytes += "line\r\n";
    dir.Write("NAME.VEK", bytes);
    PutFieldMarks();
    ASSERT_TRUE(Scan("NAME.VEK"));
    const std::string text = std::to_string(count);
    // For a count of 10 the field reads "10XXXXXXX". Counts added to the list must stay within
    // nine digits, or the unsigned subtraction wraps round.
    EXPECT_EQ(Field(20, 8, 9), text + std::string(9 - text.size(), 'X'));
    // The record is shared by all rounds, so this also shows that a scan sets the counter afresh:
    // adding up would give 10 in the second round, not 9.
    EXPECT_EQ(state.line_counter, count);
    EXPECT_EQ(pc.console().WhereY(), 10);  // the last write is the Checksum field
  }
}

TEST_F(FileScanTest, FilesLargerThanOneReadBlockAreReadWhole) {
  // Lines that straddle the blocks of the read, CR and LF split between two.
  std::string bytes;
  std::uint32_t sum = 0;
  std::uint32_t lines = 0;
  // The padding grows from 0 to 96 characters and starts over, so line ends fall at uneven
  // distances. Only whole lines are added, which keeps the number of lines equal to the number of
  // CRs.
  for (int i = 0; bytes.size() < 700000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'z') + "\r\n";
    for (char c : line) sum += static_cast<unsigned char>(c);
    bytes += line;
    ++lines;
  }
  dir.Write("BIG.VEK", bytes);
  ASSERT_TRUE(Scan("BIG.VEK"));
  EXPECT_EQ(state.line_counter, lines);
  EXPECT_EQ(state.file_size_text.str(), std::to_string(bytes.size()));
  char hex[8];
  // The mask leaves at most four hex digits, which fit the buffer together with the closing null.
  std::snprintf(hex, sizeof hex, "%X", sum & 0xFFFF);
  EXPECT_EQ(state.checksum_text.str(), std::string(hex));
}

TEST_F(FileScanTest, AMissingFileLeavesTheRecordAndTheOtherFieldsAlone) {
  // Values a scan of nothing would not produce, so that a record reset on failure would be noticed
  // as well as one filled in.
  state.line_counter = 7;
  state.file_size_text = "958";
  state.checksum_text = "D2C";
  state.part_number = 3;
  PutFieldMarks();
  const ScreenMemory before = pc.screen();

  EXPECT_FALSE(Scan("MISSING.VEK"));
  EXPECT_EQ(state.line_counter, 7u);
  EXPECT_EQ(state.file_size_text, "958");
  EXPECT_EQ(state.checksum_text, "D2C");
  EXPECT_EQ(state.part_number, 3u);
  // The state text is written even though the scan fails; row 7 is therefore left out of the
  // comparison below, and only its columns before the text are checked.
  EXPECT_EQ(Field(20, 7, 21), "Checking VEK file    ");
  for (int row = 1; row <= 25; ++row) {
    if (row != 7) {
      EXPECT_EQ(pc.screen().RowText(row), before.RowText(row)) << row;
    }
  }
  EXPECT_EQ(Field(1, 7, 19), before.Text(1, 19, 7));
}

// The path exists here, unlike in the test above, so the refusal must come from what it names; the
// old checksum has to survive that too.
TEST_F(FileScanTest, ADirectoryIsNoFileToScan) {
  dir.MakeDirectory("SUB.VEK");
  state.checksum_text = "D2C";
  EXPECT_FALSE(Scan("SUB.VEK"));
  EXPECT_EQ(state.checksum_text, "D2C");
}

}  // namespace
}  // namespace dovetrax
