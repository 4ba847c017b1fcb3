// Boxes, fills and writes: the cells a person sees after each.
#include "kit_fixture.h"

namespace dovetrax::testing {
namespace {

// Drives the kit's drawing calls and compares the resulting cells, each a character with its
// colour attribute. Box styles and centring run as tables of cases, the rest as single tests on
// the shared KitTest fixture. Coordinates count from 1, column before row, on a screen of 80 by
// 25. A cell that must stay untouched is compared with an empty Cell or with a copy of the screen
// taken before the call. The sliding text is checked through the screens the backend recorded at
// each tone.
struct BoxStyleCase {
  int style;
  std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

void PrintTo(const BoxStyleCase& c, std::ostream* os) { *os << "style " << c.style; }

class DrawBoxStyles : public KitTest, public ::testing::WithParamInterface<BoxStyleCase> {};

TEST_P(DrawBoxStyles, DrawsTheFrameAndABlankInsideInItsColours) {
  const BoxStyleCase& c = GetParam();
  // Without a pattern underneath, a box that forgot to blank its inside would still pass.
  PaintPattern();
  const ScreenMemory before = screen();
  // Both corners belong to the box: columns 10 to 20 and rows 5 to 9 leave 9 columns and rows 6 to
  // 8 inside.
  kit.DrawBox(10, 5, 20, 9, 14, 1, c.style);
  const std::uint8_t a = Attribute(14, 1);
  EXPECT_EQ(screen().At(10, 5), (Cell{c.top_left, a}));
  EXPECT_EQ(screen().At(20, 5), (Cell{c.top_right, a}));
  EXPECT_EQ(screen().At(10, 9), (Cell{c.bottom_left, a}));
  EXPECT_EQ(screen().At(20, 9), (Cell{c.bottom_right, a}));
  EXPECT_EQ(screen().Text(11, 19, 5), Repeated(c.horizontal, 9));
  EXPECT_EQ(screen().Text(11, 19, 9), Repeated(c.horizontal, 9));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(screen().At(10, row), (Cell{c.vertical, a})) << row;
    EXPECT_EQ(screen().At(20, row), (Cell{c.vertical, a})) << row;
    EXPECT_EQ(screen().Text(11, 19, row), std::string(9, ' ')) << row;
  }
  for (int row = 5; row <= 9; ++row) EXPECT_EQ(RunAttribute(screen(), 10, 20, row), a) << row;
  // Nothing outside the box changes, and nothing is saved.
  EXPECT_EQ(screen().At(9, 5), before.At(9, 5));
  EXPECT_EQ(screen().At(21, 9), before.At(21, 9));
  EXPECT_EQ(screen().At(15, 10), before.At(15, 10));
  EXPECT_EQ(kit.WindowCount(), 0);
}

// Style 0 has a frame of blanks, which still takes up its cells and gets the colours. Styles 3 and
// 4 mix the line kinds: 3 has double sides with single top and bottom, 4 the reverse.
INSTANTIATE_TEST_SUITE_P(Kit, DrawBoxStyles,
                         ::testing::Values(BoxStyleCase{0, ' ', ' ', ' ', ' ', ' ', ' '},
                                           BoxStyleCase{1, 218, 196, 191, 179, 192, 217},
                                           BoxStyleCase{2, 201, 205, 187, 186, 200, 188},
                                           BoxStyleCase{3, 214, 196, 183, 186, 211, 189},
                                           BoxStyleCase{4, 213, 205, 184, 179, 212, 190}));

TEST_F(KitTest, FillAndClearCoverTheirRectangleOnly) {
  kit.FillArea(1, 1, 80, 22, 15, 1, 177);
  // Clears three columns by two rows in the filled area; the last three checks look one cell to
  // the left, to the right and below.
  kit.ClearArea(3, 2, 5, 3, 0, 7);
  EXPECT_EQ(screen().At(1, 1), (Cell{177, Attribute(15, 1)}));
  EXPECT_EQ(screen().At(80, 22), (Cell{177, Attribute(15, 1)}));
  EXPECT_EQ(screen().At(1, 23), Cell{});
  EXPECT_EQ(screen().Text(3, 5, 2), "   ");
  EXPECT_EQ(RunAttribute(screen(), 3, 5, 3), Attribute(0, 7));
  EXPECT_EQ(screen().At(2, 2).character, 177);
  EXPECT_EQ(screen().At(6, 3).character, 177);
  EXPECT_EQ(screen().At(3, 4).character, 177);
}

TEST_F(KitTest, FillsAndBoxesPastTheEdgeAreClipped) {
  kit.FillArea(75, 24, 90, 30, 15, 4, 'x');
  // Cells off the screen are dropped and the box isn't moved to fit. Its inside therefore reaches
  // (1, 1), which would hold a corner if the box had been shifted.
  kit.DrawBox(0, 0, 5, 3, 15, 4, 1);
  EXPECT_EQ(screen().Text(75, 80, 25), "xxxxxx");
  // The top row and left side lie off the screen.
  EXPECT_EQ(screen().At(5, 3).character, 217);
  EXPECT_EQ(screen().At(5, 1).character, 179);
  EXPECT_EQ(screen().At(1, 3).character, 196);
  EXPECT_EQ(screen().At(1, 1).character, ' ');
}

struct CentreCase {
  int left, right;
  std::string text;
  int first_column;
};

void PrintTo(const CentreCase& c, std::ostream* os) {
  *os << "\"" << c.text << "\" between " << c.left << " and " << c.right;
}

class CentreBetweenCases : public KitTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentreBetweenCases, StartsWhereTheRuleSays) {
  const CentreCase& c = GetParam();
  kit.CentreBetween(c.left, c.right, 7, 14, 7, c.text);
  const int length = static_cast<int>(std::min<std::size_t>(c.text.size(), 80));
  // The 90 characters are first cut to 80, which from column 5 would end at 84, so the last column
  // is 80 and 76 characters are compared.
  const int last = std::min(c.first_column + length - 1, 80);
  EXPECT_EQ(screen().Text(c.first_column, last, 7), c.text.substr(0, last - c.first_column + 1));
  EXPECT_EQ(RunAttribute(screen(), c.first_column, last, 7), Attribute(14, 7));
  EXPECT_EQ(screen().At(c.first_column - 1, 7), Cell{});
  // When the text ends at column 80 this asks for column 81, so At has to give an empty cell
  // there.
  EXPECT_EQ(screen().At(last + 1, 7), Cell{});
}

// The start is the left end plus half of what the text leaves free: between 40 and 80 there are 41
// columns, 9 characters leave 32, and 40 + 16 = 56. What is left free is even in each case that
// fits, so these cases don't settle the rounding.
INSTANTIATE_TEST_SUITE_P(
    Kit, CentreBetweenCases,
    ::testing::Values(CentreCase{40, 80, " H E L P ", 56}, CentreCase{40, 80, " Press any key ", 53},
                      CentreCase{40, 80, "Display current drive directory", 45},
                      CentreCase{40, 80, "Convert BINARY or ASCII files in to", 43},
                      CentreCase{23, 57, "Main Menu", 36}, CentreCase{1, 80, std::string(36, 'a'), 23},
                      // Longer than the span: from the left end.
                      CentreCase{10, 14, "abcdefgh", 10},
                      // Cut to 80, and what passes column 80 is dropped.
                      CentreCase{5, 80, std::string(90, 'z'), 5}));

TEST_F(KitTest, CentreOnRowStartsAtFortyLessHalfTheLength) {
  kit.CentreOnRow(2, 14, 1, " Press F10 for menu Help ");
  EXPECT_EQ(screen().Text(28, 52, 2), " Press F10 for menu Help ");
  EXPECT_EQ(RunAttribute(screen(), 28, 52, 2), Attribute(14, 1));
  EXPECT_EQ(screen().At(27, 2), Cell{});
  EXPECT_EQ(screen().At(53, 2), Cell{});
  // 40 - 4 / 2 = 38. Centring between 1 and 80 by the rule of the cases above would give 39, so
  // the two calls aren't interchangeable.
  kit.CentreOnRow(3, 15, 1, "abcd");
  EXPECT_EQ(screen().Text(38, 41, 3), "abcd");
}

TEST_F(KitTest, WriteAtDropsWhatPassesColumnEighty) {
  kit.WriteAt(78, 5, 0x1E, "abcdef");
  EXPECT_EQ(screen().Text(78, 80, 5), "abc");
  // The fourth character must not wrap to the start of the next row.
  EXPECT_EQ(screen().At(1, 6), Cell{});
  EXPECT_EQ(screen().At(80, 5), (Cell{'c', 0x1E}));
}

TEST_F(KitTest, KitWritesLeaveTheConsoleCursorAndAttributeAlone) {
  console().GotoXY(7, 9);
  // None of the calls below draws in this attribute, so one that leaked its own colour would show.
  console().SetTextAttr(0x7E);
  kit.CentreBetween(1, 80, 3, 15, 4, "text");
  kit.DrawBox(2, 2, 20, 6, 15, 4, 2);
  kit.FillArea(1, 10, 80, 12, 1, 2, 'x');
  EXPECT_EQ(console().WhereX(), 7);
  EXPECT_EQ(console().WhereY(), 9);
  EXPECT_EQ(console().TextAttr(), 0x7E);
}

TEST_F(KitTest, SlideTextGrowsFromTheRightOneClickPerCharacter) {
  kit.SlideText(30, 23, 0, 7, "Press");
  ASSERT_EQ(backend.tones().size(), 5u);
  for (const RecordedTone& tone : backend.tones()) EXPECT_EQ(tone, (RecordedTone{500, 20}));
  // At each click the characters k.. of the text stand from column 30:
  // "s", "ss", "ess", "ress", "Press".
  ASSERT_EQ(backend.at_tone().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const int last = 30 + i;
    // Step i shows the last i + 1 characters: substr(4 - i) is "s" at 0 and the whole word at 4.
    // The text is already drawn when its click sounds.
    EXPECT_EQ(backend.at_tone()[i].screen.Text(30, last, 23), std::string("Press").substr(4 - i)) << i;
    EXPECT_EQ(RunAttribute(backend.at_tone()[i].screen, 30, last, 23), Attribute(0, 7)) << i;
    EXPECT_EQ(backend.at_tone()[i].screen.At(last + 1, 23), Cell{}) << i;
  }
  EXPECT_EQ(screen().Text(30, 34, 23), "Press");
  // 20 ms of tone and a 30 ms pause per step.
  EXPECT_EQ(backend.NowMs(), 5u * 50u);
}

}  // namespace
}  // namespace dovetrax::testing
