/*
 * Checks the conversion between plain text and its stored form, in which each character code is
 * doubled. The first tests run DecodeText and StoreText on short texts in memory and compare the
 * codes. The last one reads the built program as raw bytes and searches it for both forms of each
 * wording, so the program must be built before that test runs.
 */
#include "app/decode_text.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/program_folder.h"

namespace dovetrax {
namespace {

using testing::ProgramFolder;

ShortText Codes(std::initializer_list<int> codes) {
  ShortText t;
  for (int c : codes) t.push_back(static_cast<char>(c));
  return t;
}

TEST(DecodeText, HalvesEveryCode) {
  struct Case {
    ShortText stored;
    ShortText plain;
  } cases[] = {
      {Codes({194, 196, 198}), "abc"},
      {Codes({}), ""},
      {Codes({255}), Codes({127})},  // the low bit is dropped
      {Codes({1, 64, 65}), Codes({0, 32, 32})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeText(c.stored).str(), c.plain.str());
  }
}

TEST(DecodeText, KeepsTheLengthOfALongText) {
  // Twice 'x' is 240, which is negative where char is signed. Halving must therefore work on the
  // unsigned code to get 120 back.
  ShortText stored(std::string(255, static_cast<char>(2 * 'x')));
  ShortText plain = DecodeText(stored);
  EXPECT_EQ(plain.size(), 255u);
  EXPECT_EQ(plain.str(), std::string(255, 'x'));
}

TEST(StoreText, DoublesEveryCodeAndDecodesBack) {
  constexpr auto stored = StoreText("Az 0");
  // Four codes for "Az 0": the literal's closing null is not stored.
  static_assert(stored.codes.size() == 4);
  EXPECT_EQ(stored.codes[0], 2 * 'A');
  EXPECT_EQ(stored.codes[3], 2 * '0');
  EXPECT_EQ(DecodeText(stored.text()).str(), "Az 0");
}

std::string ProgramFile() {
  std::ifstream in(ProgramFolder() + "/dovetrax", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Doubled(std::string_view plain) {
  std::string out;
  for (char c : plain) out.push_back(static_cast<char>(static_cast<unsigned char>(c) << 1));
  return out;
}

// The credits and exit texts stand in the program file only in stored form.
TEST(StoredTexts, ThePlainWordingIsNotInTheProgramFile) {
  std::string program = ProgramFile();
  // In an empty string no search finds anything, so the checks for absent wording would pass
  // without proving anything.
  ASSERT_FALSE(program.empty()) << "dovetrax is not built beside the tests";
  for (std::string_view plain : {"Welcome!", "one file, many text messages",
                                 "Version 7.00 for 80x25 text screens.",
                                 "Cuts any file into numbered parts of plain text.",
                                 "and puts them back.", "Free to use, copy and share, just as it is.",
                                 " Press any key to start ", "Thanks for using Dovetrax 7.00!",
                                 "Your files travel as plain text, and back.", "Good bye, and enjoy!"}) {
    EXPECT_EQ(program.find(plain), std::string::npos) << plain;
    // Finding the doubled form shows that the wording is still in use; otherwise a reworded text
    // would pass the first search unnoticed.
    EXPECT_NE(program.find(Doubled(plain)), std::string::npos) << plain;
  }
}

}  // namespace
}  // namespace dovetrax
