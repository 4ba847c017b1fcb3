// Body lines mended by their checks: what terminals and wrapping mail
// clients do to the lines of a real VEK text, undone; what no form mends,
// left as it came.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "parts/line_mender.h"
#include "support/vek_text.h"

namespace dovetrax {
namespace {

using Lines = std::vector<std::string>;

struct Collect : LineMender::Sink {
  Lines lines;
  bool MendedLine(std::string_view line) override {
    lines.emplace_back(line);
    return true;
  }
};

Lines Mended(const Lines& in, std::optional<std::uint64_t> first_line, std::uint64_t* mended = nullptr) {
  Collect out;
  LineMender mender(out);
  mender.StartPart(first_line);
  for (const std::string& line : in) EXPECT_TRUE(mender.Push(line));
  EXPECT_TRUE(mender.EndPart());
  if (mended) *mended = mender.mended_lines();
  return out.lines;
}

// A mail client's wrap: a line longer than `width` breaks at its last blank
// within the width, which goes (or stays at the end of the first piece);
// a word longer than the width is left whole.
Lines Wrapped(const Lines& in, std::size_t width, bool keep_blank = false) {
  Lines out;
  for (std::string line : in) {
    while (line.size() > width) {
      const std::size_t blank = line.rfind(' ', width);
      if (blank == std::string::npos || blank == 0) break;
      out.push_back(line.substr(0, keep_blank ? blank + 1 : blank));
      line = line.substr(blank + 1);
    }
    out.push_back(line);
  }
  return out;
}

// Every line cut at `width`, wherever that falls.
Lines HardWrapped(const Lines& in, std::size_t width) {
  Lines out;
  for (const std::string& line : in) {
    for (std::size_t at = 0; at < line.size() || at == 0; at += width) out.push_back(line.substr(at, width));
  }
  return out;
}

Lines Padded(const Lines& in, std::size_t width, char pad = ' ') {
  Lines out;
  for (const std::string& line : in) out.push_back(line + std::string(line.size() < width ? width - line.size() : 1, pad));
  return out;
}

class LineMenderTest : public ::testing::Test {
 protected:
  // 370 bytes: the header, nine body lines (the last a short one) and the
  // end line; the name makes the header longer than 72 columns.
  const Lines text = testing::VekTextLines(std::string(366, 'x') + "tail", "quarterly_figures_of_the_board.bin");
};

TEST_F(LineMenderTest, WhatTransportsDidIsUndone) {
  ASSERT_GT(text.front().size(), 72u);
  struct Case {
    const char* what;
    std::function<Lines(const Lines&)> carry;
    std::uint64_t mended;
  };
  const Case cases[] = {
      {"as written", [](const Lines& l) { return l; }, 0},
      {"padded to 80 columns", [](const Lines& l) { return Padded(l, 80); }, 11},
      {"tabs after every line", [](const Lines& l) { return Padded(l, 0, '\t'); }, 11},
      {"wrapped at 72 columns", [](const Lines& l) { return Wrapped(l, 72); }, 1},
      {"wrapped at 66, the blank left at the break", [](const Lines& l) { return Wrapped(l, 66, true); }, 1},
      {"wrapped at 30: the header in three, the end line in two", [](const Lines& l) { return Wrapped(l, 30); }, 2},
      {"wrapped at 72 and padded to 80", [](const Lines& l) { return Padded(Wrapped(l, 72), 80); }, 11},
      {"every line cut at 60 columns", [](const Lines& l) { return HardWrapped(l, 60); }, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint64_t mended = 0;
    EXPECT_EQ(Mended(c.carry(text), 1, &mended), text);
    EXPECT_EQ(mended, c.mended);
  }
}

// A part from the middle of a text, with no guess of its place or a wrong
// one: two lines that follow one another tell where it stands.
TEST_F(LineMenderTest, APartsPlaceIsFoundFromItsLines) {
  const Lines middle(text.begin() + 3, text.end());
  for (const std::optional<std::uint64_t> guess : {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(1)}) {
    SCOPED_TRACE(guess ? "a wrong guess" : "no guess");
    EXPECT_EQ(Mended(middle, guess), middle);
    EXPECT_EQ(Mended(Padded(middle, 80), guess), middle);
    EXPECT_EQ(Mended(Padded(middle, 80), guess).size(), middle.size());
  }
  // One padded line alone checks only at a number given for it.
  const Lines one = {text[4]};
  EXPECT_EQ(Mended(Padded(one, 80), 5), one);
  EXPECT_EQ(Mended(Padded(one, 80), std::nullopt), Padded(one, 80));
}

TEST_F(LineMenderTest, WhatNoFormMendsIsLeftAsItCame) {
  Lines damaged = text;
  damaged[3][10] = damaged[3][10] == 'A' ? 'B' : 'A';
  damaged[6] += "  ";
  damaged[6][20] = damaged[6][20] == 'A' ? 'B' : 'A';
  std::uint64_t mended = 0;
  EXPECT_EQ(Mended(damaged, 1, &mended), damaged);
  EXPECT_EQ(mended, 0u);

  // A line lost and one doubled: the lines around them stay as they are.
  Lines lost = text;
  lost.erase(lost.begin() + 4);
  lost.insert(lost.begin() + 7, lost[7]);
  EXPECT_EQ(Mended(lost, 1), lost);
  // Padding after a lost line is still taken off.
  Lines lost_padded = Padded(lost, 80);
  EXPECT_EQ(Mended(lost_padded, 1), lost);

  // Lines of another text than VEK go as they came.
  const Lines plain = {"hello", "  indented  ", "", "=== not a trailer", "x y"};
  EXPECT_EQ(Mended(plain, 1), plain);
}

// A short line that checks where it stands is never taken for the rest of
// the damaged line before it.
TEST_F(LineMenderTest, ALineThatChecksIsNeverJoined) {
  const std::string& last = text[text.size() - 2];
  ASSERT_LT(last.size(), 30u);
  Lines in = text;
  // The line before it cut short, as by a damage that no form mends.
  in[text.size() - 3].resize(20);
  EXPECT_EQ(Mended(in, 1), in);
}

TEST_F(LineMenderTest, NumberingIsSettledOnceALineChecks) {
  Collect out;
  LineMender mender(out);
  mender.StartPart(1);
  EXPECT_FALSE(mender.settled());
  ASSERT_TRUE(mender.Push(text[0]));
  EXPECT_TRUE(mender.settled());
  // Three lines pass by in bulk; a padded line waits for two after it.
  mender.Skip(3);
  ASSERT_TRUE(mender.Push(text[4] + "   "));
  EXPECT_FALSE(mender.settled());
  ASSERT_TRUE(mender.Push(text[5]));
  ASSERT_TRUE(mender.Push(text[6]));
  EXPECT_TRUE(mender.settled());
  EXPECT_EQ(out.lines, (Lines{text[0], text[4], text[5], text[6]}));
  // Without a guess, the first lines wait for the ones after them.
  mender.StartPart(std::nullopt);
  ASSERT_TRUE(mender.Push(text[5]));
  ASSERT_TRUE(mender.Push(text[6]));
  EXPECT_FALSE(mender.settled());
  ASSERT_TRUE(mender.Push(text[7]));
  EXPECT_TRUE(mender.settled());
  EXPECT_EQ(out.lines.size(), 7u);
}

}  // namespace
}  // namespace dovetrax
