// The bulk line copy against the line-by-line copy it stands in for: the
// same bytes come out and the same number of lines is taken, whatever falls
// on a block boundary; and the scan's line count against the count by the
// reading rules. Both ways of ending lines are held to it: CR only, and any
// line end as part files are read.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "jobs/file_scan.h"
#include "jobs/job_state.h"
#include "jobs/text_line_count.h"
#include "platform/files/text_file.h"
#include "platform/headless_backend.h"
#include "platform/pc.h"
#include "status/full_screen_jobs.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

// The length of most cases' lines.
constexpr std::size_t kCaseLineLength = 64;

struct CopyResult {
  std::uint64_t lines = 0;
  std::uint64_t fallback_lines_with_mark = 0;  // lines ReadLine took that start with '='
  std::string bytes;
};

class LineCopyTest : public ::testing::Test {
 protected:
  CopyResult LineByLine(LineEnds ends) {
    TextReader in;
    TextWriter out;
    EXPECT_TRUE(in.Open(ShortText(dir.Path("IN.VEK")), ends));
    EXPECT_TRUE(out.Create(ShortText(dir.Path("OUT.TXT"))));
    CopyResult result;
    ShortText line;
    while (!in.AtEnd()) {
      in.ReadLine(line);
      EXPECT_TRUE(out.WriteLine(line));
      ++result.lines;
    }
    EXPECT_TRUE(out.Close());
    result.bytes = dir.Read("OUT.TXT");
    return result;
  }

  // Bulk runs of at most `most` lines (with `only_length`, of that length
  // alone), one ReadLine wherever a run stops.
  CopyResult Bulk(LineEnds ends, std::uint64_t most, int stop_before, std::size_t only_length) {
    TextReader in;
    TextWriter out;
    EXPECT_TRUE(in.Open(ShortText(dir.Path("IN.VEK")), ends));
    EXPECT_TRUE(out.Create(ShortText(dir.Path("OUT.TXT"))));
    CopyResult result;
    ShortText line;
    while (!in.AtEnd()) {
      const std::uint64_t copied = in.CopyLines(out, most, stop_before, only_length);
      EXPECT_LE(copied, most);
      if (copied > 0) {
        result.lines += copied;
        continue;
      }
      in.ReadLine(line);
      EXPECT_TRUE(out.WriteLine(line));
      ++result.lines;
      result.fallback_lines_with_mark += line.view().starts_with("=");
    }
    EXPECT_TRUE(out.Close());
    result.bytes = dir.Read("OUT.TXT");
    return result;
  }

  void ExpectSameCopy(const std::string& bytes) {
    for (const LineEnds ends : {LineEnds::kCarriageReturn, LineEnds::kAny}) {
      SCOPED_TRACE(ends == LineEnds::kAny ? "any line end" : "CR");
      ExpectSameCopy(bytes, ends);
    }
  }

  void ExpectSameCopy(const std::string& bytes, LineEnds ends) {
    dir.Write("IN.VEK", bytes);
    const CopyResult reference = LineByLine(ends);
    std::uint64_t marked = 0;
    for (std::size_t at = 0; at < reference.bytes.size(); at = reference.bytes.find('\n', at) + 1) {
      marked += reference.bytes[at] == '=';
      if (reference.bytes.find('\n', at) == std::string::npos) break;
    }
    // Most cases are made of lines of 64 characters: the copy that takes
    // only those is held to the same.
    for (const std::size_t only_length : {std::size_t{0}, kCaseLineLength}) {
      for (const std::uint64_t most : {std::uint64_t{1}, std::uint64_t{14}, std::uint64_t{1} << 30}) {
        SCOPED_TRACE(::testing::Message() << "most " << most << ", only length " << only_length);
        const CopyResult plain = Bulk(ends, most, TextReader::kNoStop, only_length);
        EXPECT_EQ(plain.lines, reference.lines);
        EXPECT_TRUE(plain.bytes == reference.bytes);
        const CopyResult stopping = Bulk(ends, most, '=', only_length);
        EXPECT_EQ(stopping.lines, reference.lines);
        EXPECT_TRUE(stopping.bytes == reference.bytes);
        EXPECT_EQ(stopping.fallback_lines_with_mark, marked);
      }
    }
  }

  void ExpectScanCount(const std::string& bytes) {
    dir.Write("IN.VEK", bytes);
    JobState state;
    std::optional<std::uint64_t> lines;
    ASSERT_TRUE(ScanFile(pc.console(), state, ShortText(dir.Path("IN.VEK")), lines));
    const std::optional<std::uint64_t> counted = CountTextLines(ShortText(dir.Path("IN.VEK")));
    ASSERT_TRUE(counted.has_value());
    if (bytes.find('\x1a') == std::string::npos) {
      ASSERT_TRUE(lines.has_value());
      EXPECT_EQ(*lines, *counted);
    } else {
      EXPECT_FALSE(lines.has_value());
    }
  }

  TempDirectory dir;
  HeadlessBackend backend;
  Pc pc{backend};
};

std::string Lines(std::size_t count, std::size_t length, char fill = 'Q') {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += std::string(length, static_cast<char>(fill + i % 7)) + "\r\n";
  return bytes;
}

struct Case {
  const char* what;
  std::string bytes;
};

std::vector<Case> Cases() {
  return {
      {"empty", ""},
      {"one empty line", "\r\n"},
      {"empty lines", "\r\n\r\n\r\n"},
      {"255 and 256 characters", Lines(3, 255) + Lines(2, 256) + Lines(3, 255) + Lines(1, 300)},
      {"bare CR", "ab\rcd\r\nef\r\r\ngh\r\n"},
      {"LF alone is a character", "a\nb\r\n\nc\r\n"},
      {"LF line ends among CR LF", Lines(20, 64) + "lf\n" + Lines(5, 64) + "x\ny\n"},
      {"CR CR LF and CR runs", Lines(20, 64) + "a\r\r\nb\r\r\rc\r\n" + Lines(5, 64)},
      {"byte order mark first", "\xEF\xBB\xBF" + Lines(20, 64)},
      {"Ctrl-Z in a line", Lines(20, 64) + "abc\x1a" "def\r\n" + Lines(5, 64)},
      // 64 characters between CR LFs, with one more line stop among them.
      {"CR inside 64 characters", Lines(20, 64) + std::string(30, 'a') + "\r" + std::string(33, 'b') + "\r\n" +
                                      Lines(300, 64)},
      {"LF inside 64 characters", Lines(20, 64) + std::string(30, 'a') + "\n" + std::string(33, 'b') + "\r\n" +
                                      Lines(300, 64)},
      {"Ctrl-Z inside 64 characters", Lines(20, 64) + std::string(63, 'a') + "\x1a\r\n" + Lines(5, 64)},
      {"= starting a line among 64 characters", Lines(40, 64) + "=" + std::string(63, 'e') + "\r\n" + Lines(90, 64)},
      {"Ctrl-Z at a line start", Lines(20, 64) + "\x1a" + Lines(5, 64)},
      {"last line without CR", Lines(20, 64) + "tail"},
      {"last line a bare CR", Lines(20, 64) + "tail\r"},
      {"last line LF after LF", Lines(20, 64) + "\n"},
      {"lines that start with =", Lines(10, 64) + "=== Dovetrax(tm)\r\n=\r\n" + Lines(10, 64, '=')},
      {"longer than a block", Lines(4, 64) + std::string(70000, 'L') + "\r\n" + Lines(4, 64)},
  };
}

TEST_F(LineCopyTest, BulkCopyWritesWhatLineByLineWrites) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ExpectSameCopy(c.bytes);
  }
}

// Lines of 64 characters after a first line of every length modulo 66:
// a CR, an LF or a line start falls on each block end of the reader and the
// writer in one of them. Each case takes six of the lengths, from its
// parameter on, so that the cases run side by side.
class LineCopyBlockEndTest : public LineCopyTest, public ::testing::WithParamInterface<std::size_t> {};

constexpr std::size_t kFirstLengthsACase = 6;

TEST_P(LineCopyBlockEndTest, BulkCopyHoldsAtEveryBlockEnd) {
  const std::size_t from = GetParam();
  const std::size_t to = from + kFirstLengthsACase;
  for (std::size_t first = from; first < to; ++first) {
    SCOPED_TRACE(first);
    ExpectSameCopy(std::string(first, 'F') + "\r\n" + Lines(8200, 64));
  }
  // Lines that end in LF alone, as a part file read with any line end has
  // them, and LF lines among CR LF ones: every fifth length.
  for (std::size_t first = (from + 4) / 5 * 5; first < to; first += 5) {
    SCOPED_TRACE(first);
    std::string lf = Lines(8200, 64);
    for (std::size_t at = 0; (at = lf.find("\r\n", at)) != std::string::npos;) lf.erase(at, 1);
    ExpectSameCopy(std::string(first, 'F') + "\n" + lf);
    ExpectSameCopy(std::string(first, 'F') + "\n" + Lines(3000, 64) + lf.substr(0, 66 * 3000));
  }
}

INSTANTIATE_TEST_SUITE_P(FirstLengths, LineCopyBlockEndTest,
                         ::testing::Range(std::size_t{0}, std::size_t{66}, kFirstLengthsACase),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "first" + std::to_string(info.param) + "to" +
                                  std::to_string(info.param + kFirstLengthsACase - 1);
                         });

// The CR of a line as the last byte of the reader's first block, its LF the
// first of the next: after one long line and after many short ones.
TEST_F(LineCopyTest, BulkCopyHoldsWhereACrEndsTheFirstReadBlock) {
  ExpectSameCopy(std::string(262143, 'x') + "\r\n" + Lines(10, 64));
  ExpectSameCopy(Lines(3971, 64) + std::string(57, 'y') + "\r\n" + Lines(10, 64));
}

TEST_F(LineCopyTest, ScanTellsTheLinesOfAFileWithoutCtrlZ) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    ExpectScanCount(c.bytes);
  }
  ExpectScanCount("x");
  ExpectScanCount("\n");
  ExpectScanCount("\r");
  ExpectScanCount("\r\n\n");
  // The CR and the LF after it in different scan blocks.
  ExpectScanCount(std::string(256 * 1024 - 1, 'a') + "\r\n");
  ExpectScanCount(std::string(256 * 1024 - 1, 'a') + "\r\nb");
  ExpectScanCount(std::string(256 * 1024, 'a') + "\n");
}

}  // namespace
}  // namespace dovetrax
