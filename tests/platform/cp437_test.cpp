#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace dovetrax {
namespace {

TEST(Cp437, GlyphsOfKnownCodes) {
  struct Row {
    int code;
    char32_t glyph;
  };
  const Row rows[] = {
      {0, U' '},   {1, U'☺'},   {2, U'☻'},   {7, U'•'},   {15, U'☼'},  {16, U'►'},
      {17, U'◄'},  {24, U'↑'},  {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'},
      {127, U'⌂'}, {128, U'Ç'}, {130, U'é'}, {158, U'₧'}, {176, U'░'}, {177, U'▒'},
      {178, U'▓'}, {179, U'│'}, {186, U'║'}, {191, U'┐'}, {196, U'─'}, {201, U'╔'},
      {205, U'═'}, {218, U'┌'}, {219, U'█'}, {220, U'▄'}, {221, U'▌'}, {222, U'▐'},
      {223, U'▀'}, {224, U'α'}, {225, U'ß'}, {227, U'π'}, {236, U'∞'}, {248, U'°'},
      {251, U'√'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(row.code)), row.glyph) << "code " << row.code;
  }
}

// Every code but 0 (a blank, like 32) has a glyph of its own, and that
// glyph leads back to it.
TEST(Cp437, EveryCodeRoundTrips) {
  std::set<char32_t> glyphs;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    glyphs.insert(glyph);
    EXPECT_EQ(UnicodeToCp437(glyph), std::optional<std::uint8_t>(code)) << "code " << code;
  }
  // A set drops duplicates, so 255 entries prove that no two of these codes share a glyph.
  EXPECT_EQ(glyphs.size(), 255u);
}

// What the keyboard typed, in the file system's spelling: ASCII, control
// codes included, stays; the codes above 127 become their glyphs' UTF-8.
TEST(Cp437, TypedTextInUtf8) {
  EXPECT_EQ(Cp437ToUtf8("\x80\x80\x80.TXT"), "\xC3\x87\xC3\x87\xC3\x87.TXT");
  EXPECT_EQ(Cp437ToUtf8("caf\x82 \x9C\xE1\xFE"), "caf\xC3\xA9 \xC2\xA3\xC3\x9F\xE2\x96\xA0");
  // Code 1 stays the byte 1 here, although Cp437ToUnicode turns it into a smiling face: text
  // conversion does not send control codes through the glyph table.
  EXPECT_EQ(Cp437ToUtf8(std::string("a\tb\x01", 4)), std::string("a\tb\x01", 4));
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

TEST(Cp437, UnicodeToCode) {
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  // A control character gives its own code, and the glyph of code 9 leads to 9 as well, so two
  // characters can share one code on the way back.
  EXPECT_EQ(UnicodeToCp437(U'\t'), '\t');
  EXPECT_EQ(UnicodeToCp437(U'é'), 130);
  EXPECT_EQ(UnicodeToCp437(U'Ñ'), 165);
  EXPECT_EQ(UnicodeToCp437(U'β'), 225);  // the sharp s serves as beta
  EXPECT_EQ(UnicodeToCp437(U'μ'), 230);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'字'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'ő'), std::nullopt);
}

TEST(Cp437, NarrowGlyphs) {
  struct Row {
    int code;
    // A letter of the terminal's line drawing set, or 0 where the code has none. Single and double
    // lines share a letter: 196 and 205 both give q, and only their ASCII forms, - and =, differ.
    char line_drawing;
    char ascii;
  };
  const Row rows[] = {
      {196, 'q', '-'}, {205, 'q', '='}, {179, 'x', '|'}, {218, 'l', '+'}, {201, 'l', '+'},
      {191, 'k', '+'}, {192, 'm', '+'}, {217, 'j', '+'}, {197, 'n', '+'}, {177, 'a', '#'},
      {219, '0', '#'}, {16, '+', '>'},  {248, 'f', 'o'}, {'A', 0, 'A'},   {130, 0, 'e'},
      {0, 0, ' '},     {220, 0, '#'},
  };
  for (const Row& row : rows) {
    const NarrowGlyph glyph = Cp437ToNarrow(static_cast<std::uint8_t>(row.code));
    EXPECT_EQ(glyph.line_drawing, row.line_drawing) << "code " << row.code;
    EXPECT_EQ(glyph.ascii, row.ascii) << "code " << row.code;
  }
}

TEST(Cp437, EveryCodeHasAPrintableAsciiStandIn) {
  for (int code = 0; code < 256; ++code) {
    const char ascii = Cp437ToNarrow(static_cast<std::uint8_t>(code)).ascii;
    EXPECT_TRUE(ascii >= 32 && ascii <= 126) << "code " << code;
  }
}

TEST(Cp437, Utf8Forms) {
  struct Row {
    char32_t ch;
    std::string utf8;
  };
  // The first four rows need one, two, three and four bytes, so each length of UTF-8 is covered.
  const Row rows[] = {
      {U'A', "A"},
      {U'é', "\xC3\xA9"},
      {U'▒', "\xE2\x96\x92"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},  // a lone surrogate becomes the replacement character
  };
  for (const Row& row : rows) {
    // Starting from a string that is not empty shows that the bytes are added and what was there
    // is kept.
    std::string out = "x";
    AppendUtf8(out, row.ch);
    EXPECT_EQ(out, "x" + row.utf8);
  }
}

}  // namespace
}  // namespace dovetrax
