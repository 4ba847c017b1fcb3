// The header and end lines, recorded names, the names vek writes under, and
// the byte sum of a checksum.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vek/damage_report.h"
#include "vek/file_names.h"
#include "vek/line_check.h"
#include "vek/name_escape.h"
#include "vek/text_totals.h"
#include "vek/vek_format.h"

namespace dovetrax::vek {
namespace {

// The size needs more than 32 bits, so a narrower field would lose part of it. The names bring in
// a blank, a percent sign, a zero byte, control characters and bytes above 127.
TEST(HeaderLine, RoundTripsSizeCrcAndOddNames) {
  const std::string names[] = {"DEMO.ZIP",    "my file.txt", "100%.txt",    std::string("a\0b", 3),
                               "caf\xc3\xa9", "tab\there",   "\x1a\x7f\xff"};
  for (const std::string& name : names) {
    const Header header{123456789012345ULL, 0x89ABCDEFu, name};
    const std::optional<std::string> line = FormatHeaderLine(header);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->substr(0, kHeaderTag.size()), kHeaderTag);
    // Whatever the name holds, the finished line must be printable ASCII, so the bytes outside
    // that range have to be escaped.
    for (const char c : *line) {
      EXPECT_TRUE(c >= ' ' && c <= '~') << static_cast<int>(c);
    }
    const std::optional<Header> parsed = ParseHeaderLine(*line);
    ASSERT_TRUE(parsed.has_value()) << *line;
    EXPECT_EQ(parsed->size, header.size);
    EXPECT_EQ(parsed->crc, header.crc);
    EXPECT_EQ(parsed->name, name);
  }
  const std::string line = *FormatHeaderLine({45, 0x1A2B3C4Du, "my file.txt"});
  // The check characters are left out of the comparison, but the blank that sets them off is part
  // of the text.
  EXPECT_EQ(line.substr(0, line.size() - kCheckLength),
            "VEK 2.0 size=45 crc32=1A2B3C4D name=my%20file.txt ");
}

TEST(HeaderLine, RefusesANameThatDoesNotFitAndAnyDamage) {
  // "VEK 2.0 size=0 crc32=00000000 name=" and " <check>" leave 217.
  EXPECT_EQ(FormatHeaderLine({0, 0, std::string(217, 'x')})->size(), kMaxLineChars);
  // The fixed parts take 38 characters, so 217 more fill the line to 255 and one further 'x' is
  // too many.
  EXPECT_FALSE(FormatHeaderLine({0, 0, std::string(218, 'x')}).has_value());
  // A blank becomes "%20", three characters, so the limit applies to the escaped name: 72 blanks
  // fit and 73 don't.
  EXPECT_TRUE(FormatHeaderLine({0, 0, std::string(72, ' ')}).has_value());   // 216 escaped
  EXPECT_FALSE(FormatHeaderLine({0, 0, std::string(73, ' ')}).has_value());  // 219 escaped

  const std::string line = *FormatHeaderLine({1000, 0xDEADBEEFu, "demo.zip"});
  for (std::size_t i = 0; i < line.size(); ++i) {
    std::string damaged = line;
    // Puts '1' in each place, or '2' where a '1' already stands, so that every round makes a real
    // change. The loop runs through the check characters as well.
    damaged[i] = damaged[i] == '1' ? '2' : '1';
    EXPECT_FALSE(ParseHeaderLine(damaged).has_value()) << damaged;
  }
  // A line cut short by one character or longer by one blank is refused too, so the parser doesn't
  // trim what it is given.
  EXPECT_FALSE(ParseHeaderLine(line.substr(0, line.size() - 1)).has_value());
  EXPECT_FALSE(ParseHeaderLine(line + " ").has_value());
}

TEST(EndLine, RoundTripsAndChecksItsPlace) {
  const std::string line = FormatEndLine({1491311, 0x400E1234u});
  EXPECT_EQ(line.substr(0, line.size() - kCheckLength), "VEK end lines=1491311 crc32=400E1234 ");
  const std::optional<EndLine> end = ParseEndLine(line, 1491313);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->lines, 1491311u);
  EXPECT_EQ(end->crc, 0x400E1234u);
  EXPECT_FALSE(ParseEndLine(line, 1491312).has_value());
}

// A size of 46 gives a full line of 45 bytes and a line of one byte, which still takes a whole
// group of 4 characters. With 89 the second line has 44 bytes, and the padded fifteenth group
// brings it to 60. An index past the last line gives length 0. The end line of the 46 bytes is
// number 4: header, two body lines, end.
TEST(BodyLayout, LinesAndLengthsFollowTheSize) {
  EXPECT_EQ(BodyLineCount(0), 0u);
  EXPECT_EQ(BodyLineCount(1), 1u);
  EXPECT_EQ(BodyLineCount(45), 1u);
  EXPECT_EQ(BodyLineCount(46), 2u);
  EXPECT_EQ(BodyDataLength(46, 0), 60u);
  EXPECT_EQ(BodyDataLength(46, 1), 4u);
  EXPECT_EQ(BodyDataLength(47, 1), 4u);
  EXPECT_EQ(BodyDataLength(89, 1), 60u);
  EXPECT_EQ(BodyDataLength(89, 2), 0u);
  EXPECT_EQ(EndLineNumber(46), 4u);
}

// Hex digits may be small letters, as in "%2f". An escape that is cut short or has a character
// that is no hex digit makes the whole name fail.
TEST(NameEscape, RefusesBrokenEscapes) {
  EXPECT_EQ(UnescapeName("a%20b%2f"), "a b/");
  for (const char* escaped : {"%", "%2", "%G0", "a%2"}) {
    EXPECT_FALSE(UnescapeName(escaped)) << escaped;
  }
}

// Names in messages: printable UTF-8 as it is, blanks and '%' too; control
// bytes and bytes of invalid UTF-8 escaped, so the terminal is given no
// control character.
TEST(NameEscape, PrintableNamesKeepPrintableUtf8) {
  // Bytes of a bad sequence are escaped one by one, and reading goes on at the next byte that can
  // stand alone, so the 'A' after a broken-off sequence stays. Some literals are split in two
  // because a following 'b' or 'A' would otherwise be read as another digit of the hex escape. As
  // '%' itself isn't escaped, the shown form can't be turned back into the name for certain.
  const struct {
    const char* name;
    const char* shown;
  } kCases[] = {
      {"caf\xC3\xA9 100%.zip", "caf\xC3\xA9 100%.zip"},
      {"\xC3\x87\xC3\x87.txt", "\xC3\x87\xC3\x87.txt"},     // two-byte characters
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80"},  // three and four bytes
      {"my file\x1b[2J", "my file%1B[2J"},                  // C0 control
      {"a\x7F" "b", "a%7Fb"},                               // DEL
      {"a\xC2\x9B" "b", "a%C2%9Bb"},                         // C1 control (CSI) in UTF-8
      {"caf\xE9", "caf%E9"},                                // Latin-1, not UTF-8
      {"\xC3", "%C3"},                                      // cut short at the end
      {"\xC0\xAF", "%C0%AF"},                                // overlong '/'
      {"\xED\xA0\x80", "%ED%A0%80"},                          // surrogate
      {"\xF4\x90\x80\x80", "%F4%90%80%80"},                    // past U+10FFFF
      {"\xE2\x82" "A", "%E2%82A"},                             // broken off by ASCII
  };
  for (const auto& c : kCases) EXPECT_EQ(PrintableName(c.name), c.shown) << c.shown;
}

// The stem ends at the first dot of the last component, so "demo.tar.gz" gives "demo" and the dot
// in "in.d" plays no part. The stem keeps its case. A name that starts with its dot has an empty
// stem and leaves just ".VEK".
TEST(VekName, IsTheStemOfTheLastComponent) {
  const struct {
    const char* source;
    const char* vek;
  } kCases[] = {
      {"dir/demo.tar.gz", "demo.VEK"},
      {"c:\\data\\demo.zip", "demo.VEK"},
      {"DEMO.ZIP", "DEMO.VEK"},
      {"../in.d/File.Zip", "File.VEK"},
      {"noext", "noext.VEK"},
      {"a b.c", "a b.VEK"},
      {".profile", ".VEK"},
      {"c:demo.zip", "c:demo.VEK"},
  };
  for (const auto& c : kCases) EXPECT_EQ(VekNameFor(c.source), c.vek) << c.source;
}

// The folders are cut off first, at either slash, and the remaining name is judged after that:
// "../.x" becomes ".x" and then "_x". Nothing left, "." and ".." are refused instead of being
// changed, and so are names with control characters or DEL.
TEST(RestoredName, StaysInTheCurrentDirectoryOrIsRefused) {
  const struct {
    // A std::string with a given length, because a plain literal would end at the zero byte of
    // "x\0y".
    std::string recorded;
    const char* restored;  // "" when refused
  } kCases[] = {
      {"demo.zip", "demo.zip"},
      {"../x", "x"},
      {"/etc/passwd", "passwd"},
      {"a/b", "b"},
      {"a\\b", "b"},
      {"c:\\dos\\..\\x.com", "x.com"},
      {".hidden", "_hidden"},
      {"../.x", "_x"},
      {"..", ""},
      {".", ""},
      {"a/..", ""},
      {"dir/", ""},
      {"", ""},
      {"x\x07y", ""},
      {std::string("x\0y", 3), ""},
      {"x\x7f", ""},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& c : kCases) {
    const RestoredName name = RestoredNameFor(c.recorded);
    EXPECT_EQ(name.name, c.restored) << PrintableName(c.recorded);
    // Either the name or the reason for refusing it is filled, never both and never neither.
    EXPECT_EQ(name.refusal.empty(), !name.name.empty()) << PrintableName(c.recorded);
  }
}

// The sum alone is the sum that the totals gather, at every length around
// the widths taken a step, and over bytes high enough that a narrow sum
// would overflow.
TEST(ByteSum, IsTheSumOfTheTotals) {
  std::string bytes;
  // The factor 37 is odd, so the 200 byte values are all different.
  for (std::size_t i = 0; i < 200; ++i) bytes += static_cast<char>(i * 37 + 11);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    TextTotals totals;
    totals.Add(bytes.substr(0, length));
    ASSERT_EQ(ByteSum(bytes.substr(0, length)), totals.sum) << length;
  }
  const std::string high(1 << 20, '\xff');
  // The sum is 255 times 1048576, or 267386880, far more than 16 bits can hold.
  EXPECT_EQ(ByteSum(high), std::uint64_t{255} << 20);
}

// The text may be asked for between additions. One line is named without a total, and from two on
// the total follows. With seven lines the first five are named in the order they were added, and
// the other 7 - 5 = 2 are only counted.
TEST(DamageReport, NamesTheFirstFiveAndCountsAll) {
  DamageReport report;
  EXPECT_EQ(report.Text(), "");
  report.Add(7);
  EXPECT_EQ(report.Text(), "damaged line 7");
  report.Add(9);
  EXPECT_EQ(report.Text(), "damaged lines 7, 9 (2 in all)");
  for (std::uint64_t line : {12, 13, 20, 30, 31}) report.Add(line);
  EXPECT_EQ(report.Text(), "damaged lines 7, 9, 12, 13, 20 and 2 more (7 in all)");
}

}  // namespace
}  // namespace dovetrax::vek
