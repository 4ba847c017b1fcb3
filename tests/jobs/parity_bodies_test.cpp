// The text splitter hands on the same bodies as reading the text line by
// line and writing each line with CR LF, whatever the line ends, long
// lines, Ctrl-Z marks and block edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "parity/parity_bodies.h"

namespace dovetrax {
namespace {

// Gathers the bodies that SplitTextBodies hands over piece by piece, so they can be compared as
// whole strings. The expected bodies come from ReadByLines, which takes the same file through
// TextReader one line at a time. The tests vary the lines per part and the block size, neither of
// which may make the two differ. MeasureTextBodies is held to the same reference through Longest,
// which reduces those bodies to their number and greatest size.
class Collected : public BodySink {
 public:
  void BeginBody(std::uint32_t part) override {
    numbers.push_back(part);
    bodies.emplace_back();
  }
  // Needs a BeginBody before it, as it appends to the newest body. Pieces are joined, so where the
  // splitter cuts them does not show.
  void AddBytes(const std::uint8_t* bytes, std::size_t size) override {
    bodies.back().append(reinterpret_cast<const char*>(bytes), size);
  }
  void EndBody() override {}
  std::vector<std::uint32_t> numbers;
  std::vector<std::string> bodies;
};

// The bodies by the text reader itself.
std::vector<std::string> ReadByLines(const std::string& name, std::uint32_t lines_per_part) {
  TextReader reader;
  EXPECT_TRUE(reader.Open(ShortText(name)));
  std::vector<std::string> bodies;
  ShortText line;
  std::uint32_t count = 0;
  while (!reader.AtEnd()) {
    if (count++ % lines_per_part == 0) bodies.emplace_back();
    reader.ReadLine(line);
    bodies.back() += line.str() + "\r\n";
  }
  // An empty text still has one body, an empty one.
  if (bodies.empty()) bodies.emplace_back();
  return bodies;
}

class ParityBodiesTest : public JobHarness {};

TEST_F(ParityBodiesTest, BodiesAreTheLinesAsReadWithCrLf) {
  const std::string long_line(300, 'w');
  // No expected bodies are spelled out here; what ReadLine makes of a long line or a Ctrl-Z is the
  // measure. The literals are split after \x1a because a following c would be read as another hex
  // digit.
  const std::vector<std::string> texts = {
      "",
      "a\r\nb\r\nc\r\n",
      "a\r\nb\r\nlast without end",
      "a\rb\nc\r\nd\r\r\ne\n\r",
      "a\r\n" + long_line + "\r\nb\r\n" + std::string(255, 'x') + "\r\n",
      "a\r\nb\r\n\x1a" "c\r\nd\r\n",
      "ab\x1a" "cd\r\n",
      std::string(600, 'z'),
  };
  for (const std::string& text : texts) {
    Write("T.VEK", text);
    for (const std::uint32_t per_part : {1u, 2u, 14u}) {
      // With blocks of one byte, a CR and its LF fall into different blocks each time; 65536 takes
      // any of these texts whole.
      for (const std::size_t block : {1u, 2u, 3u, 7u, 64u, 65536u}) {
        SCOPED_TRACE(std::to_string(text.size()) + " bytes, " + std::to_string(per_part) + " lines a part, block " +
                     std::to_string(block));
        Collected got;
        const std::optional<std::uint32_t> parts = SplitTextBodies("T.VEK", per_part, got, block);
        const std::vector<std::string> expected = ReadByLines("T.VEK", per_part);
        ASSERT_TRUE(parts);
        EXPECT_EQ(*parts, expected.size());
        EXPECT_EQ(got.bodies, expected);
        for (std::uint32_t i = 0; i < got.numbers.size(); ++i) EXPECT_EQ(got.numbers[i], i + 1);
      }
    }
  }
}

TEST_F(ParityBodiesTest, RandomTextsOfAwkwardBytesGiveTheSameBodies) {
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(17);
  const char pieces[] = {'a', 'b', '\r', '\n', '\x1a'};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int size = static_cast<int>(random() % 2000);
    for (int i = 0; i < size; ++i) {
      // Ctrl-Z seldom, long runs of letters now and then.
      const unsigned pick = random() % 100;
      // Of 100 picks, 2 give Ctrl-Z, 10 a CR, 8 an LF, 1 a run of up to 399 letters, and the other
      // 79 a single a or b.
      if (pick < 2) text += pieces[4];
      else if (pick < 12) text += pieces[2];
      else if (pick < 20) text += pieces[3];
      else if (pick < 21) text += std::string(random() % 400, 'q');
      else text += pieces[random() % 2];
    }
    Write("R.VEK", text);
    Collected got;
    const std::uint32_t per_part = 1 + random() % 5;
    ASSERT_TRUE(SplitTextBodies("R.VEK", per_part, got, 1 + random() % 300));
    EXPECT_EQ(got.bodies, ReadByLines("R.VEK", per_part)) << "round " << round;
  }
}

// The longest body as the reading rules give it, from the bodies read line
// by line.
std::pair<std::uint32_t, std::uint64_t> Longest(const std::string& name, std::uint32_t per_part) {
  std::uint64_t longest = 0;
  const std::vector<std::string> bodies = ReadByLines(name, per_part);
  for (const std::string& body : bodies) longest = std::max<std::uint64_t>(longest, body.size());
  return {static_cast<std::uint32_t>(bodies.size()), longest};
}

// Sizes count the CR LF written after each line, not the bytes in the file: "a\r\nb" has 4 bytes,
// but at 14 lines a part its one body measures 6.
TEST_F(ParityBodiesTest, TheBodiesAreMeasuredAsTheReadingRulesGiveThem) {
  // Texts of CR LF lines (measured by their line ends) beside every other
  // kind (measured by the reading rules), across block edges.
  std::mt19937 random(23);
  std::vector<std::string> texts = {"", "a\r\n", "a\r\nb", "a\r", "a\r\n\x1a", std::string(255, 'x') + "\r\n",
                                    std::string(256, 'x') + "\r\n", "a\rb\r\n", "a\nb\r\n"};
  for (int round = 0; round < 40; ++round) {
    std::string text;
    const int lines = static_cast<int>(random() % 3000);
    for (int i = 0; i < lines; ++i) text += std::string(random() % 80, 'v') + "\r\n";
    // Every fourth round gets one stray CR at a random place, the end included, so that a long
    // text is no longer purely CR LF lines.
    if (round % 4 == 3) text.insert(random() % (text.size() + 1), "\r");
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    Write("M.VEK", text);
    for (const std::uint32_t per_part : {1u, 14u, 56u}) {
      const auto measured = MeasureTextBodies("M.VEK", per_part);
      ASSERT_TRUE(measured);
      EXPECT_EQ(*measured, Longest("M.VEK", per_part)) << text.size() << " bytes, " << per_part << " lines a part";
    }
  }
  EXPECT_FALSE(MeasureTextBodies("NONE.VEK", 14));
}

// A missing file gives no value at all, unlike an empty one, which counts as one part.
TEST_F(ParityBodiesTest, AFileThatCannotBeReadGivesNothing) {
  Collected got;
  EXPECT_FALSE(SplitTextBodies("NONE.VEK", 14, got));
}

}  // namespace
}  // namespace dovetrax
