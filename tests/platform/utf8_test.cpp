#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace dovetrax {

void PrintTo(const Utf8Char& c, std::ostream* os) {
  const char* status[] = {"char", "invalid", "incomplete"};
  *os << status[static_cast<int>(c.status)] << " U+" << std::hex << unsigned(c.ch) << std::dec << " length "
      << c.length;
}

namespace {

using Status = Utf8Char::Status;

Utf8Char Char(char32_t ch, std::size_t length) { return {Status::kChar, ch, length}; }
Utf8Char Invalid(std::size_t length) { return {Status::kInvalid, 0, length}; }
Utf8Char Incomplete(std::size_t length) { return {Status::kIncomplete, 0, length}; }

TEST(Utf8, FirstCharacter) {
  struct Row {
    std::string bytes;
    Utf8Char expected;
  };
  const Row rows[] = {
      {"", Incomplete(0)},                      // nothing yet
      {"a", Char(U'a', 1)},                     // ASCII
      {"ab", Char(U'a', 1)},                    // only the first is taken
      {std::string(1, '\0'), Char(0, 1)},       // NUL is ASCII too
      {"\x7F", Char(0x7F, 1)},                  // DEL
      {"\xC3\xA9", Char(U'é', 2)},              // two bytes
      {"\xE2\x96\x92", Char(U'▒', 3)},          // three bytes
      {"\xF0\x9F\x98\x80", Char(0x1F600, 4)},   // four bytes
      {"\xC2\x80", Char(0x80, 2)},              // the lowest two-byte form
      {"\xE0\xA0\x80", Char(0x800, 3)},         // the lowest three-byte form
      {"\xF4\x8F\xBF\xBF", Char(0x10FFFF, 4)},  // the highest code
      {"\xC3", Incomplete(1)},                  // cut short, more may come
      {"\xE2\x96", Incomplete(2)},              //
      {"\xF0\x9F\x98", Incomplete(3)},          //
      {"\x80", Invalid(1)},                     // a stray continuation byte
      {"\xBF", Invalid(1)},                     //
      {"\xC0\xAF", Invalid(1)},                 // overlong '/' (two bytes)
      {"\xC1\xBF", Invalid(1)},                 // overlong DEL
      {"\xE0\x80\xAF", Invalid(1)},             // overlong '/' (three bytes)
      {"\xE0\x9F\xBF", Invalid(1)},             // overlong U+07FF
      {"\xF0\x8F\xBF\xBF", Invalid(1)},         // overlong U+FFFF
      {"\xED\xA0\x80", Invalid(1)},             // a surrogate
      {"\xF4\x90\x80\x80", Invalid(1)},         // past U+10FFFF
      {"\xF5\x80\x80\x80", Invalid(1)},         // a lead past U+10FFFF
      {"\xFF", Invalid(1)},                     // never UTF-8
      {"\xC3" "A", Invalid(1)},                 // broken by ASCII, which is not taken
      {"\xE2\x96" "A", Invalid(2)},             // the run that began a character
      {"\xF0\x9F\x98" "A", Invalid(3)},         //
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DecodeUtf8(row.bytes), row.expected) << testing::PrintToString(row.bytes);
  }
}

TEST(Utf8, TextToCodePage437) {
  struct Row {
    const char* what;
    std::string utf8;
    std::string cp437;
  };
  const Row rows[] = {
      {"ASCII is itself", "READ.ME", "READ.ME"},
      {"a letter with a glyph", "caf\xC3\xA9.txt", "caf\x82.txt"},
      {"box drawing", "\xE2\x94\x8C\xE2\x94\x80", "\xDA\xC4"},
      {"no glyph in code page 437", "\xE2\x82\xAC" "5", "\xFE" "5"},
      {"outside the basic plane", "\xF0\x9F\x98\x80", "\xFE"},
      {"an overlong slash is no slash", "a\xE0\x80\xAF" "b.txt", "a\xFE\xFE\xFE" "b.txt"},
      {"two-byte overlong", "\xC0\xAF", "\xFE\xFE"},
      {"a surrogate", "\xED\xA0\x80", "\xFE\xFE\xFE"},
      {"stray bytes of another code page", "\xE9t\xE9", "\xFE" "t\xFE"},
      {"cut short inside", "\xE2\x96" "A", "\xFE" "A"},
      {"cut short by the end", "ok\xE2\x96", "ok\xFE"},
      {"a C1 control has no glyph", "\xC2\x9B", "\xFE"},
      {"controls stay codes of their own", "\x1b[", "\x1b["},
  };
  for (const Row& row : rows) EXPECT_EQ(Utf8ToCp437(row.utf8), row.cp437) << row.what;
}

TEST(Utf8, GlyphOfACharacter) {
  EXPECT_EQ(Cp437Glyph(U'A'), 'A');
  EXPECT_EQ(Cp437Glyph(U'Ñ'), 165);
  EXPECT_EQ(Cp437Glyph(U'►'), 16);
  EXPECT_EQ(Cp437Glyph(U'€'), kReplacementGlyph);
}

}  // namespace
}  // namespace dovetrax
