// Menus other than the main one: prefix styles, framed boxes with two
// headings, several columns, centring down the screen.
#include "kit_fixture.h"
#include "platform/pc_keys.h"

namespace dovetrax::testing {
namespace {

class OtherMenus : public KitTest {
 protected:
  OtherMenus() {
    kit.MenuDefaults(menu);
    const char* names[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (int i = 0; i < 5; ++i) menu.entries[i] = names[i];
    menu.entry_count = 5;
  }
  // Runs the menu on the keys scripted; the screen when the first was read.
  const ScreenMemory& Run(std::int16_t start = 1) {
    pick = start;
    kit.RunMenu(menu, true, pick, code);
    return backend.AtKey(0).screen;
  }
  // The first row and column of a text on the screen, or {0, 0}.
  static std::pair<int, int> Find(const ScreenMemory& s, const std::string& text) {
    for (int row = 1; row <= kScreenRows; ++row) {
      const std::size_t at = s.RowText(row).find(text);
      if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
    }
    return {0, 0};
  }

  MenuRecord menu;
  std::int16_t pick = 0;
  std::int16_t code = -1;
};

struct PrefixCase {
  std::int16_t style;
  const char* first_shown;   // entry 1 as shown
  const char* second_shown;  // entry 2 as shown
  int key;                   // a key that chooses entry 3, or 0
  int inert_key;             // a key that does nothing in this style
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << "style " << c.style << ", " << c.first_shown; }

class PrefixStyles : public OtherMenus, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixStyles, LabelEachEntryAndChooseByItsKey) {
  const PrefixCase& c = GetParam();
  menu.prefix_style = c.style;
  backend.Press(static_cast<std::uint8_t>(c.inert_key));
  if (c.key != 0) {
    backend.Press(static_cast<std::uint8_t>(c.key));
  } else {
    backend.Press(key::kEnter);
  }
  const ScreenMemory& s = Run(1);
  const auto [row, column] = Find(s, c.first_shown);
  ASSERT_NE(row, 0) << c.first_shown;
  EXPECT_EQ(s.Text(column, column + static_cast<int>(std::string(c.second_shown).size()) - 1, row + 1),
            c.second_shown);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pick, c.key != 0 ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kit, PrefixStyles,
                         ::testing::Values(PrefixCase{0, "alpha  ", "beta   ", 0, '3'},
                                           PrefixCase{1, "1 alpha", "2 beta", '3', 'c'},
                                           PrefixCase{2, "A alpha", "B beta", 'c', '3'},
                                           PrefixCase{2, "A alpha", "B beta", 'C', 'z'},
                                           PrefixCase{3, "F1 alpha", "F2 beta", '3', 'c'}));

TEST_F(OtherMenus, FunctionKeyLabelsLineUpPastNine) {
  for (int i = 5; i < 10; ++i) menu.entries[i] = "more";
  menu.entry_count = 10;
  menu.prefix_style = 3;
  backend.PressExtended(scan::kF10);
  const ScreenMemory& s = Run(1);
  const auto [row, column] = Find(s, "F1  alpha");
  ASSERT_NE(row, 0);
  EXPECT_EQ(s.Text(column, column + 7, row + 9), "F10 more");
  EXPECT_EQ(pick, 10);
}

TEST_F(OtherMenus, FramedBoxWithTwoHeadingsInTheFrameColour) {
  menu.heading1 = "Choose";
  menu.heading2 = "Greek letters";
  menu.box_style = 2;
  menu.frame_colour = 11;
  menu.normal_fg = 0;
  menu.normal_bg = 7;
  menu.highlight_fg = 15;
  menu.highlight_bg = 4;
  menu.margin = 1;
  menu.left_column = 10;
  menu.top_row = 3;
  backend.Press(key::kEnter);
  const ScreenMemory& s = Run(2);
  // The second heading is wider than the entries with their margins, so the
  // box is that heading with a blank each side inside the frame.
  const int x1 = 10, x2 = x1 + 1 + 13 + 2;
  EXPECT_EQ(s.At(x1, 3), (Cell{201, Attribute(11, 7)}));
  EXPECT_EQ(s.At(x2, 3), (Cell{187, Attribute(11, 7)}));
  EXPECT_EQ(s.At(x1, 4), (Cell{186, Attribute(11, 7)}));
  EXPECT_EQ(s.At(x1, 5), (Cell{204, Attribute(11, 7)}));
  EXPECT_EQ(s.At(x2, 5), (Cell{185, Attribute(11, 7)}));
  EXPECT_EQ(Find(s, "Choose").first, 4);
  EXPECT_EQ(Find(s, "Greek letters"), (std::pair<int, int>{5, x1 + 2}));
  EXPECT_EQ(RunAttribute(s, x1 + 2, x1 + 14, 5), Attribute(15, 7));
  // A blank row, the entries, a blank row, the bottom line.
  const auto [row, column] = Find(s, "beta");
  EXPECT_EQ(row, 8);
  EXPECT_EQ(s.At(column - 1, 8), (Cell{16, Attribute(11, 4)}));
  EXPECT_EQ(RunAttribute(s, column, column + 6, 8), Attribute(15, 4));
  EXPECT_EQ(RunAttribute(s, column, column + 6, 7), Attribute(0, 7));
  EXPECT_EQ(s.At(x1, 13), (Cell{200, Attribute(11, 7)}));
  EXPECT_EQ(s.At(x1 + 1, 12), (Cell{' ', Attribute(0, 7)}));
  // No shadow with style 2.
  EXPECT_EQ(s.At(x1 - 1, 5), Cell{});
}

TEST_F(OtherMenus, EntriesFillColumnsTopToBottomAndMoveInOrder) {
  menu.columns = 2;
  menu.margin = 0;
  backend.PressExtended(scan::kDown);
  backend.PressExtended(scan::kDown);
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEnter);
  const ScreenMemory& s = Run(1);
  const auto alpha = Find(s, "alpha");
  const auto delta = Find(s, "delta");
  const auto epsilon = Find(s, "epsilon");
  ASSERT_NE(alpha.first, 0);
  EXPECT_EQ(Find(s, "gamma"), (std::pair<int, int>{alpha.first + 2, alpha.second}));
  EXPECT_EQ(delta.first, alpha.first);
  EXPECT_GT(delta.second, alpha.second + 7);
  EXPECT_EQ(epsilon, (std::pair<int, int>{alpha.first + 1, delta.second}));
  EXPECT_EQ(pick, 4);
  // The highlight reached the second column.
  EXPECT_EQ(backend.AtKey(3).screen.At(delta.second - 1, delta.first).character, 16);
}

TEST_F(OtherMenus, AClickInTheSecondColumnChoosesThere) {
  menu.columns = 2;
  backend.Press(key::kEnter);
  const ScreenMemory& s = Run(1);
  const auto epsilon = Find(s, "epsilon");
  backend.Click(epsilon.second + 3, epsilon.first);
  kit.RunMenu(menu, true, pick, code);
  EXPECT_EQ(pick, 5);
}

TEST_F(OtherMenus, TopRowZeroCentresDownTheScreen) {
  menu.box_style = 1;
  backend.Press(key::kEnter);
  const ScreenMemory& s = Run(1);
  // No heading: frame, blank row, five entries, blank row, frame: 9 rows.
  const int y1 = (25 - 9) / 2 + 1;
  EXPECT_EQ(Find(s, "alpha").first, y1 + 2);
  EXPECT_EQ(s.At(Find(s, "alpha").second - 3, y1).character, 218);
}

}  // namespace
}  // namespace dovetrax::testing
