#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "jobs/file_scan.h"
#include "jobs/job_state.h"
#include "platform/files/text_file.h"
#include "platform/headless_backend.h"
#include "platform/pc.h"
#include "status/full_screen_jobs.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

constexpr std::size_t kBlock = kScanBlockSize;

// What the scan must find, taken one byte at a time.
struct Model {
  std::uint32_t lines = 0;
  std::string checksum;
  std::optional<std::uint64_t> text_lines;
};

Model ModelOf(const std::string& bytes) {
  std::uint32_t sum = 0;
  Model model;
  bool end_mark = false;
  for (unsigned char c : bytes) {
    sum += c;
    model.lines += c == '\r';
    end_mark |= c == 26;
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", sum & 0xFFFF);
  model.checksum = hex;
  if (!end_mark) {
    // Every CR ends a line (an LF right behind it belongs to it); anything
    // after the last line end is one line more.
    std::size_t end = bytes.size();
    if (end > 0 && bytes[end - 1] == '\n' && end >= 2 && bytes[end - 2] == '\r') --end;
    model.text_lines = model.lines + ((end > 0 && bytes[end - 1] != '\r') ? 1 : 0);
  }
  return model;
}

// Many blocks, with CRs, CR LF pairs and a byte 26
// on both sides of the block edges.
std::string ManyBlocks(std::size_t blocks, bool end_mark, const std::string& last) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < blocks * kBlock; ++i) {
    bytes += "line " + std::to_string(i) + std::string(i % 53, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  bytes.resize(blocks * kBlock);
  for (std::size_t edge = kBlock; edge < bytes.size(); edge += kBlock) {
    const std::size_t k = edge / kBlock;
    if (k % 3 == 0) bytes[edge - 1] = '\r', bytes[edge] = '\n';  // CR LF split by the edge
    if (k % 3 == 1) bytes[edge - 1] = '\r', bytes[edge] = '\r';
    if (k % 3 == 2) bytes[edge] = '\r';
  }
  if (end_mark) bytes[5 * kBlock + 1] = 26;
  return bytes + last;
}

class FileScanBlocksTest : public ::testing::Test {
 protected:
  void ExpectScanLikeTheModel(const std::string& bytes);

  TempDirectory dir;
  HeadlessBackend backend;
  Pc pc{backend};
};

TEST_F(FileScanBlocksTest, ManyBlocksGiveWhatOneByteAtATimeGives) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"ends on a block edge with CR LF", ManyBlocks(13, false, "")},
      {"ends with a line without CR", ManyBlocks(13, false, "tail")},
      {"ends with a CR just past an edge", ManyBlocks(9, false, "\r")},
      {"holds a byte 26", ManyBlocks(11, true, "x\r\n")},
      {"one byte short of two blocks", std::string(2 * kBlock - 1, '\r')},
  };
  // Once on the widest lanes there are, once on the 16-byte ones.
  for (const bool sixteen_only : {false, true}) {
    KeepScanToSixteenByteLanes(sixteen_only);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (sixteen_only ? ", 16-byte lanes" : ", widest lanes"));
      ExpectScanLikeTheModel(c.bytes);
    }
  }
  KeepScanToSixteenByteLanes(false);
}

void FileScanBlocksTest::ExpectScanLikeTheModel(const std::string& bytes) {
  dir.Write("BIG.VEK", bytes);
  const Model model = ModelOf(bytes);
  JobState state;
  std::optional<std::uint64_t> text_lines = 12345;
  ASSERT_TRUE(ScanFile(pc.console(), state, ShortText(dir.Path("BIG.VEK")), text_lines));
  EXPECT_EQ(state.line_counter, model.lines);
  EXPECT_EQ(state.checksum_text.str(), model.checksum);
  EXPECT_EQ(state.file_size_text.str(), std::to_string(bytes.size()));
  EXPECT_EQ(text_lines, model.text_lines);
  const std::string count = std::to_string(model.lines);
  EXPECT_EQ(pc.screen().Text(20, 20 + static_cast<int>(count.size()) - 1, 8), count);
}

TEST_F(FileScanBlocksTest, AFailingReadEndsTheScanAndLeavesTheRecord) {
  // A regular file by its type whose first read fails.
  std::filesystem::create_symlink("/proc/self/mem", dir.Path("MEM.VEK"));
  JobState state;
  state.line_counter = 7;
  state.checksum_text = "D2C";
  std::optional<std::uint64_t> text_lines = 5;
  EXPECT_FALSE(ScanFile(pc.console(), state, ShortText(dir.Path("MEM.VEK")), text_lines));
  EXPECT_EQ(state.line_counter, 7u);
  EXPECT_EQ(state.checksum_text.str(), "D2C");
  EXPECT_EQ(text_lines, 5u);
}

}  // namespace
}  // namespace dovetrax
