/*
 * Runs tables of inputs through the text functions and names the failing input in the message.
 * Texts are treated as bytes, so codes above 127 have to pass through the case changes untouched.
 * TrimText edits its argument in place, while the other functions return their result.
 * ExtractWords is also compared with itself, on one line with and without trailing blanks.
 */
#include "text/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace dovetrax {
namespace {

struct Mapping {
  std::string input;
  std::string expected;
};

// The backquote and '{' sit just before 'a' and just after 'z', so a range test that is off by one
// shows here.
TEST(UpperText, ChangesSmallLettersOnly) {
  const Mapping cases[] = {
      {"", ""},
      {"demo.zip", "DEMO.ZIP"},
      {"MiXeD 09 !?{}[]`@", "MIXED 09 !?{}[]`@"},
      {"\x81\xE4\xA0z", "\x81\xE4\xA0Z"},  // codes above 127 stay
      {"tab\there", "TAB\tHERE"},
  };
  for (const Mapping& c : cases) EXPECT_EQ(UpperText(c.input).str(), c.expected) << c.input;
}

// '@' and '[' are the neighbours of 'A' and 'Z' and must stay as they are.
TEST(LowerText, ChangesCapitalsOnly) {
  const Mapping cases[] = {
      {"", ""},
      {"VEK.COM", "vek.com"},
      {"already small", "already small"},
      {"@[\\]^_AZ", "@[\\]^_az"},
      {"\x8E\xC4Q", "\x8E\xC4q"},
  };
  for (const Mapping& c : cases) EXPECT_EQ(LowerText(c.input).str(), c.expected) << c.input;
}

TEST(RemoveSpaces, TakesOutBlanksOnly) {
  const Mapping cases[] = {
      {"", ""},
      {"     ", ""},
      {" a b  c ", "abc"},
      {"a\tb \t", "a\tb\t"},
      {"\r\nx y", "\r\nxy"},
  };
  for (const Mapping& c : cases) EXPECT_EQ(RemoveSpaces(c.input).str(), c.expected) << c.input;
}

// Blanks, carriage returns and line feeds go in whatever order they are mixed at the ends. A tab
// stops the trimming, and a line break between two words stays.
TEST(TrimText, DropsBlanksCarriageReturnsAndLineFeedsAtBothEnds) {
  const Mapping cases[] = {
      {"", ""},
      {std::string(255, ' '), ""},
      {" \r\n", ""},
      {"line\r\n", "line"},
      {"\n\r  two words \r", "two words"},
      {"a \r\n b", "a \r\n b"},
      {"\ttab\t", "\ttab\t"},
  };
  for (const Mapping& c : cases) {
    ShortText text(c.input);
    TrimText(text);
    EXPECT_EQ(text.str(), c.expected) << c.input;
  }
}

TEST(TrimText, KeepsTheCapacityOfTheText) {
  ShortText text = ShortText::WithCapacity(8);
  // Seven characters, so the text fits the capacity of 8 before it is trimmed to three.
  text = "  abc  ";
  TrimText(text);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(text.capacity(), 8u);
}

// Words are numbered from 1, and a count of 0 takes every word from `first` to the end.
struct WordsCase {
  std::string text;
  int first;
  int count;
  std::string expected;
};

// Only blanks separate words, so "a\tb" is one word, and a run of blanks between chosen words
// comes out as a single one. Word 0 uses up a place without giving text: first 0 with count 2
// covers words 0 and 1 and gives "one". In the trailer "===" is word 1, which makes "CRC:" word 5
// and its value word 6.
TEST(ExtractWords, PicksNumberedWords) {
  const std::string line = "   alpha    beta";
  const std::string trailer =
      "=== Dovetrax(tm) ver 7.0 CRC: 0x1A2B Part: 1 of 3 Prg: DEMO.ZIP";
  const WordsCase cases[] = {
      {line, 2, 1, "beta"},
      {line, 1, 2, "alpha beta"},
      {line, 1, 1, "alpha"},
      {line, 3, 1, ""},
      {"one two three", 5, 1, ""},
      {"one two three", 2, 0, "two three"},
      {"one two three", 1, 0, "one two three"},
      {"one two three", 2, 5, "two three"},
      {"one two three", 0, 2, "one"},
      {"one two three", 0, 0, "one two three"},
      {"   ", 1, 1, ""},
      {"", 1, 0, ""},
      {"a\tb c", 1, 1, "a\tb"},
      {trailer, 6, 1, "0x1A2B"},
      {trailer, 10, 1, "3"},
      {trailer, 12, 1, "DEMO.ZIP"},
      {trailer, 13, 1, ""},
  };
  for (const WordsCase& c : cases) {
    EXPECT_EQ(ExtractWords(c.text, static_cast<std::uint8_t>(c.first), static_cast<std::uint8_t>(c.count)).str(),
              c.expected)
        << '"' << c.text << "\" first " << c.first << " count " << c.count;
  }
}

TEST(ExtractWords, TrailingBlanksOfAFullLineChangeNothing) {
  std::string words;
  while (words.size() < 200) {
    words += 'w';
    // Each word carries its own offset: the size less one is the place of the 'w' just added,
    // giving "w0  w4  w8  w12  w17". No two words are alike, so a wrong pick can't pass for the
    // right one.
    words += std::to_string(words.size() - 1);
    words += "  ";
  }
  while (words.back() == ' ') words.pop_back();
  const std::string full = words + std::string(255 - words.size(), ' ');
  ASSERT_EQ(full.size(), 255u);
  // The line holds 38 words, so the higher numbers ask for words past its end. With count 255 the
  // sum of the two arguments goes beyond what a byte holds.
  for (int first = 1; first <= 60; ++first) {
    for (int count : {0, 1, 3, 255}) {
      const auto f = static_cast<std::uint8_t>(first);
      const auto n = static_cast<std::uint8_t>(count);
      EXPECT_EQ(ExtractWords(full, f, n), ExtractWords(words, f, n)) << first << " " << count;
    }
  }
  EXPECT_EQ(ExtractWords(full, 1, 0).size(), ExtractWords(words, 1, 0).size());
}

// The lowest value is written as a subtraction because 2147483648 doesn't fit in 32 bits; for the
// same reason its sign can't simply be dropped before the digits are made.
TEST(IntText, WritesPlainDecimal) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "0"},
      {-1, "-1"},
      {7, "7"},
      {65535, "65535"},
      {1000000, "1000000"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(IntText(value).str(), expected) << value;
}

struct HexCase {
  std::int32_t value;
  bool drop_leading_zeros;
  std::string expected;
};

// Without dropping zeros the text is padded to six digits, so 255 gives "0000FF". The value 0 is
// the exception and gives "0" either way.
TEST(HexText, SixCapitalDigitsOrFewer) {
  const HexCase cases[] = {
      {0, true, "0"},
      {0, false, "0"},
      {255, true, "FF"},
      {255, false, "0000FF"},
      {256, true, "100"},
      {65535, true, "FFFF"},
      {4096, true, "1000"},
      {0xA0B0C, true, "A0B0C"},
      {1, false, "000001"},
      {16777215, true, "FFFFFF"},
      {16777215, false, "FFFFFF"},
  };
  for (const HexCase& c : cases) {
    EXPECT_EQ(HexText(c.value, c.drop_leading_zeros).str(), c.expected) << c.value << " " << c.drop_leading_zeros;
  }
}

// Just the low 24 bits count: -1 has all bits set and gives "FFFFFF". 0x1000000 has six zero
// digits there but isn't 0 itself, so it is padded to "000000" when zeros are kept.
TEST(HexText, ValuesOutsideSixDigitsKeepTheLowSix) {
  EXPECT_EQ(HexText(-1, true).str(), "FFFFFF");
  EXPECT_EQ(HexText(0x12345678, false).str(), "345678");
  EXPECT_EQ(HexText(0x1000000, true).str(), "0");
  EXPECT_EQ(HexText(0x1000000, false).str(), "000000");
}

// Both slashes separate, and the last of either kind decides. A colon doesn't, so "A:DEMO.ZIP"
// stays whole.
TEST(StripPath, KeepsWhatFollowsTheLastSeparator) {
  const Mapping cases[] = {
      {"", ""},
      {"DEMO.ZIP", "DEMO.ZIP"},
      {"A:DEMO.ZIP", "A:DEMO.ZIP"},
      {"C:\\DIR\\DEMO.ZIP", "DEMO.ZIP"},
      {"C:\\DIR\\", ""},
      {"../in/file.zip", "file.zip"},
      {"a/b\\c", "c"},
      {"a\\b/c", "c"},
      {"/", ""},
  };
  for (const Mapping& c : cases) EXPECT_EQ(StripPath(c.input).str(), c.expected) << c.input;
}

// The search for the dot starts after the last separator, so dots in folder names are left alone.
// A name that begins with its dot loses everything: "home/.profile" becomes "home/".
TEST(StripExtension, CutsAtTheFirstDotOfTheLastComponent) {
  const Mapping cases[] = {
      {"", ""},
      {"DEMO", "DEMO"},
      {"DEMO.ZIP", "DEMO"},
      {"ARCHIVE.TAR.GZ", "ARCHIVE"},
      {"../in/FILE.ZIP", "../in/FILE"},
      {"..\\FILE.ZIP", "..\\FILE"},
      {"C:\\A.B\\FILE", "C:\\A.B\\FILE"},
      {"C:\\OLD.DIR\\FILE.ZIP", "C:\\OLD.DIR\\FILE"},
      {"~/.cache/X.ZIP", "~/.cache/X"},
      {".profile", ""},
      {"home/.profile", "home/"},
      {"DIR.X/", "DIR.X/"},
  };
  for (const Mapping& c : cases) EXPECT_EQ(StripExtension(c.input).str(), c.expected) << c.input;
}

}  // namespace
}  // namespace dovetrax
