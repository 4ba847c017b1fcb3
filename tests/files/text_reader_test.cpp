/*
 * Checks how TextReader cuts a file into lines and how RawReader hands over its bytes. The table
 * tests pass bytes to ReadLinesOf, which writes them to a file, opens it under the chosen line-end
 * rule and collects the lines through ReadLines. The later tests drive a reader by hand to check
 * its state: at the end, after a refused open, after a reopen and after Close. Block-related cases
 * build their sizes from kTextBlockSize, so they follow that constant if it changes.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/files/text_file.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

// AtEnd has to be asked before each read: ReadLine at the end yields an empty line, so a loop that
// read first would report one line for an empty file.
std::vector<std::string> ReadLines(TextReader& reader) {
  std::vector<std::string> lines;
  ShortText line;
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    lines.push_back(line.str());
  }
  return lines;
}

// EXPECT stands here because ASSERT needs a function returning void. Asking failed() after the
// last line keeps a read error from passing as an early end of file.
std::vector<std::string> ReadLinesOf(const std::string& bytes, LineEnds ends = LineEnds::kCarriageReturn) {
  TempDirectory dir;
  dir.Write("in.txt", bytes);
  TextReader reader;
  EXPECT_TRUE(reader.Open(ShortText(dir.Path("in.txt")), ends));
  std::vector<std::string> lines = ReadLines(reader);
  EXPECT_FALSE(reader.failed());
  return lines;
}

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// With the default rule a CR ends the line and takes one directly following LF with it; any other
// LF is text. So CR CR LF LF gives two empty lines and then a line holding the last LF. A line
// keeps its first 255 characters and the rest is skipped up to its end. Ctrl-Z ends the file, even
// within that skipped rest, and adds no empty line when it stands at a line start.
TEST(TextReader, LineShapes) {
  const std::string x300(300, 'x');
  const std::string x255(255, 'x');
  // Literals are split after \x1A where a hex digit follows, since the escape would otherwise
  // swallow the c and d of "cd".
  const LinesCase cases[] = {
      {"empty file", "", {}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"LF alone is a character", "one\ntwo\r\nthree", {"one\ntwo", "three"}},
      {"only CR LF", "\r\n", {""}},
      {"empty lines", "a\r\n\r\n\r\rb\r\n", {"a", "", "", "", "b"}},
      {"CR CR LF LF", "\r\r\n\n", {"", "", "\n"}},
      {"no final line end", "abc", {"abc"}},
      {"ends in CR", "abc\r", {"abc"}},
      {"LF after the last CR", "abc\r\n\n", {"abc", "\n"}},
      {"long line", x300 + "\r\nnext\r\n", {x255, "next"}},
      {"exactly 255", x255 + "\r\n", {x255}},
      {"Ctrl-Z inside a line", "ab\x1A" "cd\r\nef\r\n", {"ab"}},
      {"Ctrl-Z at a line start", "ab\r\n\x1A" "cd\r\n", {"ab"}},
      {"Ctrl-Z first", "\x1A" "ab\r\n", {}},
      {"Ctrl-Z in a long line", x300 + "\x1A\r\nmore\r\n", {x255}},
      {"tab and high codes", "\t\xB0\xDB\r\n", {"\t\xB0\xDB"}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(ReadLinesOf(c.bytes), c.lines) << c.what;
}

// Counting blocks from the start of the file, block - 1 characters put the CR at the last offset
// of the first block and its LF at offset 0 of the second. If the reader forgot the CR between
// blocks, the next line would come out as LF and y. With block - 2 characters, CR LF fills the
// block exactly and what follows starts a new one.
TEST(TextReader, LinesAcrossBlockBoundaries) {
  const std::size_t block = kTextBlockSize;
  const std::string x255(255, 'x');
  const LinesCase cases[] = {
      {"line longer than three blocks", std::string(3 * block + 7, 'x') + "\r\nend\r\n", {x255, "end"}},
      {"CR last in a block, LF first in the next",
       std::string(block - 1, 'x') + "\r\ny\r\n",
       {x255, "y"}},
      {"CR last in a block, then no LF", std::string(block - 1, 'x') + "\ry", {x255, "y"}},
      {"short lines over the boundary", std::string(block - 2, 'x') + "\r\nab\r\ncd", {x255, "ab", "cd"}},
      {"Ctrl-Z in the skipped rest of a long line",
       std::string(block + 10, 'x') + "\x1A" "after\r\n",
       {x255}},
      {"Ctrl-Z first in a block", std::string(block - 2, 'x') + "\r\n\x1A" "zz\r\n", {x255}},
      {"file ends with the block", std::string(block - 2, 'x') + "\r\n", {x255}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(ReadLinesOf(c.bytes), c.lines) << c.what;
}

// What mail, editors and repositories make of line ends, read as a part
// file is read.
TEST(TextReader, AnyLineEndEndsALine) {
  const std::size_t block = kTextBlockSize;
  const std::string x255(255, 'x');
  // A run of CRs counts as one line end only if an LF follows it; otherwise each CR ends a line,
  // so the three after b give "b" and two empty lines. The reader must therefore see past the run
  // before deciding, also when the run crosses into the next block. A byte order mark is dropped
  // at the very start only.
  const LinesCase cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF alone", "one\ntwo\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"CR CR LF is one line end", "one\r\r\ntwo\r\r\n", {"one", "two"}},
      {"a long CR run before LF", "one\r\r\r\r\ntwo", {"one", "two"}},
      {"CRs without an LF each end a line", "a\r\rb\r\r\r", {"a", "", "b", "", ""}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"empty lines of LF", "a\n\n\nb\n", {"a", "", "", "b"}},
      {"mixed", "a\r\nb\nc\rd\r\r\ne", {"a", "b", "c", "d", "e"}},
      {"byte order mark at the start", "\xEF\xBB\xBFone\ntwo", {"one", "two"}},
      {"only a byte order mark", "\xEF\xBB\xBF", {}},
      {"a byte order mark later is text", "a\n\xEF\xBB\xBF" "b\n", {"a", "\xEF\xBB\xBF" "b"}},
      {"Ctrl-Z after a CR run", "a\r\r\x1A" "b", {"a", ""}},
      {"long line of LF", std::string(300, 'x') + "\nnext\n", {x255, "next"}},
      {"CR run over a block end, then LF", std::string(block - 1, 'x') + "\r\r\ny\n", {x255, "y"}},
      {"CR run over a block end, no LF", std::string(block - 2, 'x') + "\r\r\ry", {x255, "", "", "y"}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(ReadLinesOf(c.bytes, LineEnds::kAny), c.lines) << c.what;
  // The plain rules keep an LF alone and the mark as characters.
  EXPECT_EQ(ReadLinesOf("\xEF\xBB\xBF" "a\nb\r\n"), std::vector<std::string>{"\xEF\xBB\xBF" "a\nb"});
}

// The number in each line exposes lost, repeated or swapped lines.
TEST(TextReader, ManyLinesOverSeveralBlocksArriveInOrder) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; bytes.size() < 3 * kTextBlockSize; ++i) {
    // The padding runs from 0 to 69 characters, so line ends fall at varying places in a block
    // while the lines stay far below 255.
    expected.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 70), '='));
    bytes += expected.back() + "\r\n";
  }
  EXPECT_EQ(ReadLinesOf(bytes), expected);
}

TEST(TextReader, AtEndIsAskedBeforeEachLine) {
  TempDirectory dir;
  dir.Write("abc", "abc");
  TextReader reader;
  // The file was written as "abc": Open finds it whatever the letter case.
  ASSERT_TRUE(reader.Open(ShortText(dir.Path("ABC"))));
  EXPECT_FALSE(reader.AtEnd());
  ShortText line;
  reader.ReadLine(line);
  EXPECT_EQ(line, "abc");
  EXPECT_TRUE(reader.AtEnd());
  reader.ReadLine(line);
  // The earlier "abc" must be gone: a read at the end empties the line instead of leaving it
  // alone.
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.AtEnd());
}

// The capacity of the caller's ShortText limits the line before the 255 does. The cut-off "abc" is
// dropped, not kept for the next read, which gives "z".
TEST(TextReader, TheLineCapacityCutsFurther) {
  TempDirectory dir;
  dir.Write("in", "0123456789abc\r\nz\r\n");
  TextReader reader;
  ASSERT_TRUE(reader.Open(ShortText(dir.Path("in"))));
  ShortText line = ShortText::WithCapacity(10);
  reader.ReadLine(line);
  EXPECT_EQ(line, "0123456789");
  reader.ReadLine(line);
  EXPECT_EQ(line, "z");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(TextReader, OpensOnlyRegularFiles) {
  TempDirectory dir;
  dir.MakeDirectory("folder");
  // Asserted, because a pipe that was not made would be refused merely as a missing file.
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  TextReader reader;
  EXPECT_FALSE(reader.Open(ShortText(dir.Path("missing"))));
  EXPECT_FALSE(reader.is_open());
  EXPECT_FALSE(reader.Open(ShortText(dir.Path("folder"))));
  EXPECT_FALSE(reader.Open(ShortText(dir.Path("pipe"))));  // must not wait for a writer
  // A device that the system itself would open, so the refusal has to come from its file type.
  EXPECT_FALSE(reader.Open("/dev/null"));
  EXPECT_FALSE(reader.Open(""));
}

// The first file stops at a Ctrl-Z and the second is opened without a Close between. Open must
// clear the end state and the old buffer, or the second file would seem empty.
TEST(TextReader, ReopeningStartsTheNextFileAfresh) {
  TempDirectory dir;
  dir.Write("one", "a\r\n\x1A");
  dir.Write("two", "b\r\nc\r\n");
  TextReader reader;
  ASSERT_TRUE(reader.Open(ShortText(dir.Path("one"))));
  EXPECT_EQ(ReadLines(reader), std::vector<std::string>{"a"});
  ASSERT_TRUE(reader.Open(ShortText(dir.Path("two"))));
  // The extra parentheses keep the preprocessor from taking the comma inside the braces as one
  // between macro arguments.
  EXPECT_EQ(ReadLines(reader), (std::vector<std::string>{"b", "c"}));
  reader.Close();
  EXPECT_FALSE(reader.is_open());
}

// An identity belongs to the file and not to the spelling, so both letter cases compare equal.
// Close clears it.
TEST(TextReader, TellsWhichFileItOpenedByName) {
  TempDirectory dir;
  dir.Write("demo.!1", "x\r\n");
  dir.Write("other", "y\r\n");
  TextReader reader;
  ASSERT_TRUE(reader.Open(ShortText(dir.Path("DEMO.!1"))));
  EXPECT_EQ(reader.identity(), IdentifyFile(ShortText(dir.Path("demo.!1"))));
  EXPECT_EQ(reader.identity(), IdentifyFile(ShortText(dir.Path("DEMO.!1"))));
  EXPECT_NE(reader.identity(), IdentifyFile(ShortText(dir.Path("other"))));
  EXPECT_EQ(ReadLines(reader), std::vector<std::string>{"x"});
  reader.Close();
  EXPECT_EQ(reader.identity(), std::nullopt);
  const int fd = ::open(dir.Path("other").c_str(), O_RDONLY | O_CLOEXEC);
  // Adopt gets a bare descriptor and no name, so the reader has lines to give but no identity.
  ASSERT_TRUE(reader.Adopt(fd, LineEnds::kCarriageReturn));
  EXPECT_EQ(reader.identity(), std::nullopt);
  EXPECT_EQ(ReadLines(reader), std::vector<std::string>{"y"});
}

TEST(RawReader, ReadsTheBytesAndTheSize) {
  TempDirectory dir;
  std::string bytes;
  // As 7 is odd, every 256 bytes in a row hold each byte value once, CR, LF and Ctrl-Z included,
  // none of which may end or alter a raw read.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  dir.Write("data.bin", bytes);
  RawReader reader;
  ASSERT_TRUE(reader.Open(ShortText(dir.Path("DATA.BIN"))));
  EXPECT_EQ(reader.Size(), bytes.size());
  std::string got;
  std::vector<char> buffer(kTextBlockSize);
  long n;
  while ((n = reader.Read(buffer.data(), buffer.size())) > 0) got.append(buffer.data(), static_cast<std::size_t>(n));
  // The loop stops on 0 and on -1 alike; only 0 means the end of the file, while -1 is what a
  // closed reader returns.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(got, bytes);
  reader.Close();
  EXPECT_EQ(reader.Read(buffer.data(), buffer.size()), -1);
  EXPECT_FALSE(reader.Open(ShortText(dir.root())));
}

}  // namespace
}  // namespace dovetrax
