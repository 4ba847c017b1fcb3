// Reading lines from blocks, and decoding and verifying texts in memory:
// what is named for each kind of damage, whatever the block size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vek/line_reader.h"
#include "vek_test_support.h"

namespace dovetrax::vek {
namespace {

using test::DecodeInMemory;
using test::JoinCrLf;
using test::MakeVekText;
using test::RandomBytes;
using test::SplitCrLf;

// Block sizes that cut lines at every kind of place, down to one byte.
const std::size_t kBlockSizes[] = {1, 7, 63, 64, 65, 1000, 1 << 20};

// An owned copy of the text, so it outlasts the reader and source that ReadAll destroys on return.
// The defaulted comparison lets EXPECT_EQ compare whole vectors.
struct ReadLine {
  std::string text;
  bool too_long;
  bool operator==(const ReadLine&) const = default;
};

// Cuts the text into blocks of block_size and collects lines until Next returns false. The source
// is declared before the reader that draws on it, so it is destroyed after it.
std::vector<ReadLine> ReadAll(const std::string& text, std::size_t block_size) {
  test::MemorySource source(text, block_size);
  LineReader reader(source);
  std::vector<ReadLine> lines;
  std::string_view line;
  bool too_long = false;
  while (reader.Next(line, too_long)) lines.push_back({std::string(line), too_long});
  return lines;
}

// A line ends at LF, and one CR directly before it is dropped: "a\r\r\n" gives "a\r". Lines of 255
// characters pass, 256 are flagged as too long, and of 5000 characters 257 are kept. The line
// after an overlong one must still come out whole.
TEST(LineReader, SplitsAtLineFeedsWhateverTheBlocks) {
  const std::string x255(255, 'x');
  const struct {
    std::string text;
    std::vector<ReadLine> lines;
  } kCases[] = {
      {"", {}},
      {"a\r\nb\n", {{"a", false}, {"b", false}}},
      {"last line without end", {{"last line without end", false}}},
      {"\r\n\n", {{"", false}, {"", false}}},
      {"a\rb\r\n", {{"a\rb", false}}},  // a lone CR is a character
      {"a\r\r\n", {{"a\r", false}}},
      {x255 + "\r\n" + x255 + "\n", {{x255, false}, {x255, false}}},
      {x255 + "y\r\nz\n", {{x255 + "y", true}, {"z", false}}},
      {std::string(5000, 'q') + "\r\nz", {{std::string(257, 'q'), true}, {"z", false}}},
  };
  for (const auto& c : kCases) {
    // Blocks of one byte part each CR from its LF, while the largest block holds every case whole.
    for (const std::size_t block_size : kBlockSizes) {
      EXPECT_EQ(ReadAll(c.text, block_size), c.lines)
          << c.text.substr(0, 20) << " in blocks of " << block_size;
    }
  }
}

TEST(TextDecoder, RestoresEverySizeInEveryBlockSize) {
  // Body lines carry 45 bytes, so the sizes lie around that limit: 45 fills one line, 46 needs a
  // second, and 45 * 300 + 7 = 13507 ends in a line of 7 bytes.
  for (const std::size_t size : {0, 1, 44, 45, 46, 90, 1000, 45 * 300 + 7}) {
    const std::string data = RandomBytes(size, static_cast<std::uint32_t>(size) + 1);
    const std::string text = MakeVekText(data, "data.bin");
    for (const std::size_t block_size : kBlockSizes) {
      const test::Decoded decoded = DecodeInMemory(text, block_size);
      EXPECT_EQ(decoded.verdict, "") << size << " in blocks of " << block_size;
      EXPECT_EQ(decoded.bytes, data) << size << " in blocks of " << block_size;
    }
  }
}

// Lines are numbered as in the file: 1 the header, 2..22 the 21 body lines
// of 910 bytes (the last one short), 23 the end line.
using Lines = std::vector<std::string>;
// The function edits the split lines in place, where line n of the file is l[n - 1]. The verdict
// given here is a part that the full one must contain.
struct DamageCase {
  const char* what;
  std::function<void(Lines&)> damage;
  const char* verdict;
};

const std::string kOtherFilesLine5 = SplitCrLf(MakeVekText(RandomBytes(910, 99), "x"))[4];

const DamageCase kDamageCases[] = {
    {"a flipped character", [](Lines& l) { l[4][10] = l[4][10] == 'A' ? 'B' : 'A'; },
     "damaged line 5"},
    {"a flipped check character", [](Lines& l) { l[4][61] = l[4][61] == 'A' ? 'B' : 'A'; },
     "damaged line 5"},
    {"a removed line", [](Lines& l) { l.erase(l.begin() + 6); }, "damaged line 7; 1 line missing"},
    {"two removed lines", [](Lines& l) { l.erase(l.begin() + 6, l.begin() + 8); },
     "damaged line 7; 2 lines missing"},
    {"a swapped pair", [](Lines& l) { std::swap(l[8], l[9]); }, "damaged lines 9, 10 (2 in all)"},
    {"a doubled line", [](Lines& l) { l.insert(l.begin() + 6, l[5]); },
     "damaged line 7; 1 line too many"},
    {"an added foreign line", [](Lines& l) { l.insert(l.begin() + 3, "hello"); },
     "damaged lines 4, 5 (2 in all); 1 line too many"},
    {"an overlong line", [](Lines& l) { l[3] += std::string(300, 'A'); }, "damaged line 4"},
    {"a damaged short last line", [](Lines& l) { l[21][3] = l[21][3] == 'A' ? 'B' : 'A'; },
     "damaged line 22"},
    {"a damaged end line", [](Lines& l) { l[22][16] = '9'; }, "damaged line 23"},
    {"a cut inside line 12",
     [](Lines& l) {
       l.resize(12);
       l[11].resize(30);
     },
     "damaged line 12; 10 lines missing; no end line"},
    {"an end after line 15", [](Lines& l) { l.resize(15); },
     "the text ends after line 15 without its end line (7 lines missing)"},
    {"a lost last body line", [](Lines& l) { l.erase(l.begin() + 21); },
     "1 line missing before line 22, the end line"},
    {"a line of another file in its place", [](Lines& l) { l[4] = kOtherFilesLine5; }, "CRC-32"},
    {"text after the end line", [](Lines& l) { l.push_back("-- sent by a mailer"); },
     "text follows the end line, at line 24"},
    {"many flipped lines",
     [](Lines& l) {
       for (int i : {3, 5, 8, 9, 10, 14, 18}) l[i][0] = l[i][0] == 'A' ? 'B' : 'A';
     },
     "damaged lines 4, 6, 9, 10, 11 and 2 more (7 in all)"},
};

TEST(TextDecoder, NamesTheDamageWhateverTheBlockSize) {
  const std::string text = MakeVekText(RandomBytes(910, 5), "demo.zip");
  // One header, 21 body lines (20 of 45 bytes, one of 10) and one end line. The fixed indexes in
  // kDamageCases rest on this count.
  ASSERT_EQ(SplitCrLf(text).size(), 23u);
  for (const DamageCase& c : kDamageCases) {
    Lines lines = SplitCrLf(text);
    c.damage(lines);
    for (const std::size_t block_size : kBlockSizes) {
      const std::string verdict = DecodeInMemory(JoinCrLf(lines), block_size).verdict;
      EXPECT_NE(verdict.find(c.verdict), std::string::npos)
          << c.what << " in blocks of " << block_size << ": " << verdict;
    }
  }
}

TEST(TextDecoder, ToleratesBareLineFeedsAndEmptyLinesAtTheEnd) {
  const std::string data = RandomBytes(910, 6);
  std::string text;
  for (const std::string& line : SplitCrLf(MakeVekText(data, "demo.zip"))) text += line + "\n";
  // Two empty lines after the end line, one with CR LF and one with LF alone. A line with
  // characters in it would be refused there, as kDamageCases shows.
  text += "\r\n\n";
  const test::Decoded decoded = DecodeInMemory(text, 100);
  EXPECT_EQ(decoded.verdict, "");
  EXPECT_EQ(decoded.bytes, data);
}

}  // namespace
}  // namespace dovetrax::vek
