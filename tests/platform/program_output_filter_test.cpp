/*
 * Checks how bytes written for a terminal are reduced to code page 437 text and teletype controls,
 * with 0xFE marking malformed or unmappable characters. Expected strings join what Feed and Finish
 * return, so they fix the total output and not which call delivers a byte.
 */
#include "platform/program_output_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace dovetrax {
namespace {

// Each row feeds its chunks one after the other into one filter, then ends
// the output.
TEST(ProgramOutputFilter, Table) {
  struct Row {
    const char* what;
    std::vector<std::string> chunks;
    std::string expected;
  };
  // Literals are split after some hex escapes because a following letter such as the "a" of
  // "after" would be read as another hex digit. The row with a zero byte passes its length, 7, or
  // the string would end there. A valid but truncated prefix gives one 0xFE (E2 96), while bytes
  // that can't begin a valid form give one each (ED A0 80 gives three).
  const Row rows[] = {
      {"plain text", {"hello"}, "hello"},
      {"teletype controls pass", {"a\r\nb\tc\bd\a"}, "a\r\nb\tc\bd\a"},
      {"other controls vanish", {std::string("\x01x\x0c\x7fy\x00z", 7)}, "xyz"},
      {"SGR colours", {"\x1b[1;31mred\x1b[0m"}, "red"},
      {"cursor movement", {"\x1b[2J\x1b[10;5Hx\x1b[K"}, "x"},
      {"private mode", {"\x1b[?1049hx"}, "x"},
      {"window title ended by BEL", {"\x1b]0;title\x07" "after"}, "after"},
      {"window title ended by ST", {"\x1b]2;title\x1b\\after"}, "after"},
      {"device control string", {"\x1bP1$r0m\x1b\\x"}, "x"},
      {"charset designation", {"\x1b(Bx\x1b)0y"}, "xy"},
      {"two-byte commands", {"\x1b=x\x1b>y\x1b" "7z"}, "xyz"},
      {"a sequence split between reads", {"ab\x1b", "[3", "1", "mcd"}, "abcd"},
      {"a title split between reads", {"\x1b]0;ti", "tle\x07", "x"}, "x"},
      {"a control inside a sequence is obeyed", {"\x1b[1\r;2Hx"}, "\rx"},
      {"CAN aborts a sequence", {"\x1b[3\x18x"}, "x"},
      {"ESC restarts a sequence", {"\x1b[3\x1b[0mx"}, "x"},
      {"UTF-8 to code page 437", {"caf\xC3\xA9"}, "caf\x82"},
      {"box drawing", {"\xE2\x94\x8C\xE2\x94\x80\xE2\x96\x92"}, "\xDA\xC4\xB1"},
      {"UTF-8 split between reads", {"\xE2", "\x96", "\x92!"}, "\xB1!"},
      {"no code page 437 code", {"\xE2\x82\xAC 5"}, "\xFE 5"},
      {"not UTF-8: the replacement glyph", {"\xE9t\xE9"}, "\xFEt\xFE"},
      {"a character cut short", {"\xC3" "A"}, "\xFE" "A"},
      {"cut short by an escape sequence", {"\xE2\x96\x1b[0mA"}, "\xFE" "A"},
      {"a character cut short by the end", {"ok\xE2\x96"}, "ok\xFE"},
      {"an escape sequence cut short by the end", {"ok\x1b[3"}, "ok"},
      {"overlong form", {"\xC0\xAF"}, "\xFE\xFE"},
      {"overlong three-byte slash", {"\xE0\x80", "\xAF"}, "\xFE\xFE\xFE"},
      {"surrogate", {"\xED\xA0\x80"}, "\xFE\xFE\xFE"},
      {"C1 control as UTF-8", {"a\xC2\x9B" "b"}, "ab"},
  };
  for (const Row& row : rows) {
    // A new filter for each row keeps an unfinished sequence or character from reaching the next.
    ProgramOutputFilter filter;
    std::string out;
    for (const std::string& chunk : row.chunks) out += filter.Feed(chunk);
    // A pending character becomes 0xFE here, whereas a pending escape sequence adds nothing.
    out += filter.Finish();
    EXPECT_EQ(out, row.expected) << row.what;
  }
}

}  // namespace
}  // namespace dovetrax
