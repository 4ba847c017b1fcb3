#include "platform/pc_colours.h"

#include <gtest/gtest.h>

namespace dovetrax {
namespace {

TEST(PcColours, MappedNotCopied) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 light grey,
  // 8..15 their bright forms. Terminal: 0 black 1 red 2 green 3 yellow
  // 4 blue 5 magenta 6 cyan 7 white.
  const int terminal_of[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcToTerminalColour(pc), terminal_of[pc]) << "PC colour " << pc;
}

TEST(PcColours, StylesByDepth) {
  struct Row {
    std::uint8_t attribute;
    ColourDepth depth;
    TerminalStyle style;
  };
  using D = ColourDepth;
  const Row rows[] = {
      // 16 colours: bright colours as such.
      {0x1E, D::kSixteen, {11, 4, false, false, false, false}},
      {0x07, D::kSixteen, {7, 0, false, false, false, false}},
      {0xC7, D::kSixteen, {7, 9, false, false, false, false}},
      // 8 colours: a bright foreground by bold, a bright background dropped.
      {0x1E, D::kEight, {3, 4, true, false, false, false}},
      {0x4F, D::kEight, {7, 1, true, false, false, false}},
      {0x08, D::kEight, {0, 0, true, false, false, false}},
      {0xC7, D::kEight, {7, 1, false, false, false, false}},
      // Monochrome, as the monochrome adapter draws.
      {0x70, D::kMonochrome, {7, 0, false, false, true, false}},
      {0x0F, D::kMonochrome, {7, 0, true, false, false, false}},
      {0x07, D::kMonochrome, {7, 0, false, false, false, false}},
      {0x1E, D::kMonochrome, {7, 0, true, false, false, false}},
      {0x01, D::kMonochrome, {7, 0, false, true, false, false}},
      {0x00, D::kMonochrome, {7, 0, false, false, false, true}},
      {0x88, D::kMonochrome, {7, 0, true, false, false, true}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(StyleForAttribute(row.attribute, row.depth), row.style)
        << "attribute " << int(row.attribute) << " depth " << int(row.depth);
  }
}

TEST(PcColours, SgrSequences) {
  struct Row {
    std::uint8_t attribute;
    ColourDepth depth;
    const char* sgr;
  };
  using D = ColourDepth;
  const Row rows[] = {
      {0x07, D::kEight, "\x1b[0m"},  // the terminal's own colours
      {0x1E, D::kEight, "\x1b[0;1;33;44m"},
      {0x1E, D::kSixteen, "\x1b[0;93;44m"},
      {0x70, D::kEight, "\x1b[0;30;47m"},
      {0x08, D::kSixteen, "\x1b[0;90;40m"},
      {0xF0, D::kSixteen, "\x1b[0;30;107m"},
      {0x70, D::kMonochrome, "\x1b[0;7m"},
      {0x0F, D::kMonochrome, "\x1b[0;1m"},
      {0x09, D::kMonochrome, "\x1b[0;1;4m"},
      {0x1E, D::kMonochrome, "\x1b[0;1m"},
      {0x17, D::kMonochrome, "\x1b[0m"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SgrForAttribute(row.attribute, row.depth), row.sgr) << "attribute " << int(row.attribute);
  }
}

}  // namespace
}  // namespace dovetrax
