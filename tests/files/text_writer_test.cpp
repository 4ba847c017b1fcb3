/*
 * Checks what TextWriter leaves on disk and when it reports failure. Each test opens a writer with
 * Create or OpenAppend, sends lines through WriteLine, closes it and compares the file's bytes.
 * Lines are buffered, so content is compared only after Close, whose result is part of the
 * outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/text_file.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

// GoogleTest builds a new fixture object for each test, so each has a TempDirectory object of its
// own.
class TextWriterTest : public ::testing::Test {
 protected:
  ShortText Name(const std::string& name) const { return ShortText(dir.Path(name)); }
  TempDirectory dir;
};

TEST_F(TextWriterTest, EveryLineEndsInCarriageReturnAndLineFeed) {
  TextWriter writer;
  ASSERT_TRUE(writer.Create(Name("out.txt")));
  EXPECT_TRUE(writer.WriteLine("first"));
  EXPECT_TRUE(writer.WriteLine(""));
  // An LF inside the line goes out as it is; only the end of the line gets CR LF.
  EXPECT_TRUE(writer.WriteLine("a\nb"));
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("out.txt"), "first\r\n\r\na\nb\r\n");
  EXPECT_FALSE(writer.is_open());
}

// An existing file is matched in any letter case, emptied, and keeps its old spelling. A new one
// takes the spelling given, and exists even if no line is written.
TEST_F(TextWriterTest, CreateStartsAfreshInTheSpellingGiven) {
  dir.Write("old.txt", "old content\r\n");
  TextWriter writer;
  ASSERT_TRUE(writer.Create(Name("OLD.TXT")));
  writer.WriteLine("new");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("old.txt"), "new\r\n");
  EXPECT_FALSE(dir.Exists("OLD.TXT"));

  ASSERT_TRUE(writer.Create(Name("Fresh.Vek")));
  ASSERT_TRUE(writer.Close());
  EXPECT_TRUE(dir.Exists("Fresh.Vek"));
  EXPECT_EQ(dir.Read("Fresh.Vek"), "");
}

TEST_F(TextWriterTest, LinesBeyondOneBlockAreAllWritten) {
  std::string expected;
  TextWriter writer;
  ASSERT_TRUE(writer.Create(Name("big.txt")));
  for (int i = 0; expected.size() < 3 * kTextBlockSize; ++i) {
    const std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 250), 'k');
    ASSERT_TRUE(writer.WriteLine(line));
    expected += line + "\r\n";
  }
  // Longer than a whole block, so it can't wait in one block's worth of buffer; "tail" then shows
  // that the order holds afterwards.
  const std::string huge(kTextBlockSize + 5, 'h');
  ASSERT_TRUE(writer.WriteLine(huge));
  expected += huge + "\r\n";
  ASSERT_TRUE(writer.WriteLine("tail"));
  expected += "tail\r\n";
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("big.txt"), expected);
}

TEST_F(TextWriterTest, AWriteErrorSticksAndCloseReportsIt) {
  TextWriter writer;
  ASSERT_TRUE(writer.Create("/dev/full"));
  const std::string line(200, 'f');
  bool accepted = true;
  // Early lines may be accepted into the buffer, since /dev/full refuses only actual writes. The
  // bound of two blocks ends the loop even if no error ever shows.
  for (std::size_t written = 0; accepted && written < 2 * kTextBlockSize; written += line.size() + 2) {
    accepted = writer.WriteLine(line);
  }
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(writer.failed());
  EXPECT_FALSE(writer.WriteLine("more"));
  EXPECT_FALSE(writer.Close());
}

// The ten bytes of "buffered" and its CR LF fit in the buffer, so WriteLine succeeds and the error
// first appears in Close. A caller must check Close to know the file is whole.
TEST_F(TextWriterTest, AFailureOnlyAtTheLastFlushStillFailsClose) {
  TextWriter writer;
  ASSERT_TRUE(writer.Create("/dev/full"));
  EXPECT_TRUE(writer.WriteLine("buffered"));
  EXPECT_FALSE(writer.Close());
  EXPECT_TRUE(writer.failed());
}

TEST_F(TextWriterTest, CannotWriteADirectory) {
  dir.MakeDirectory("folder");
  TextWriter writer;
  EXPECT_FALSE(writer.Create(Name("folder")));
  // Had the letter case been respected, this would have made a new file FOLDER.
  EXPECT_FALSE(writer.OpenAppend(Name("FOLDER")));
  EXPECT_FALSE(writer.Create(Name("missing/x.txt")));
  EXPECT_FALSE(writer.is_open());
}

struct AppendCase {
  const char* what;
  std::string before;
  std::string after;
};

// The first Ctrl-Z within the last 128 bytes cuts the file there before appending. One followed by
// 127 characters is at the window's first byte and cuts; followed by 128 it lies outside and
// stays. In the 132-byte case the window starts at offset 4, missing the Ctrl-Z at 1 and finding
// the one at 130. No line end is added to a partial last line.
TEST_F(TextWriterTest, OpenAppendCutsAtACtrlZInTheLastBytes) {
  const std::string x127(127, 'x');
  const std::string x128(128, 'x');
  const AppendCase cases[] = {
      {"plain file", "old\r\n", "old\r\nnew\r\n"},
      {"empty file", "", "new\r\n"},
      {"Ctrl-Z at the end", "old\r\n\x1A", "old\r\nnew\r\n"},
      {"first Ctrl-Z of several", "old\r\n\x1Agarbage\x1A\x1A", "old\r\nnew\r\n"},
      {"Ctrl-Z first of exactly 128 bytes", "\x1A" + x127, "new\r\n"},
      {"Ctrl-Z just before the last 128 bytes", "\x1A" + x128, "\x1A" + x128 + "new\r\n"},
      {"early Ctrl-Z kept, late one cuts", "a\x1A" + x128 + "\x1A" "b", "a\x1A" + x128 + "new\r\n"},
      {"no line end before", "partial", "partialnew\r\n"},
  };
  for (const AppendCase& c : cases) {
    dir.Write("part.!1", c.before);
    TextWriter writer;
    ASSERT_TRUE(writer.OpenAppend(Name("PART.!1"))) << c.what;
    writer.WriteLine("new");
    ASSERT_TRUE(writer.Close()) << c.what;
    EXPECT_EQ(dir.Read("part.!1"), c.after) << c.what;
  }
  EXPECT_FALSE(dir.Exists("PART.!1"));
}

TEST_F(TextWriterTest, OpenAppendCreatesAMissingFileAndAppendsInTurn) {
  TextWriter writer;
  ASSERT_TRUE(writer.OpenAppend(Name("Demo.Blk")));
  writer.WriteLine("part 1");
  ASSERT_TRUE(writer.Close());
  // The second spelling must find Demo.Blk, or the parts would land in two files.
  ASSERT_TRUE(writer.OpenAppend(Name("DEMO.BLK")));
  writer.WriteLine("part 2");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(dir.Read("Demo.Blk"), "part 1\r\npart 2\r\n");
}

}  // namespace
}  // namespace dovetrax
