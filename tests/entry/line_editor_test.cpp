/*
 * Queues keys on a headless backend, runs EditLine on them and compares the returned text, the
 * status, the warning tones and what is left on the screen. In these tests Esc gives status 1,
 * Enter with nothing to return gives 2, and Enter with text gives 0. Keys come by two routes:
 * Script queues console codes directly, while TypeTerminalBytes first sends raw terminal bytes
 * through the key decoder.
 */
#include "entry/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "entry/beep.h"
#include "entry/key_script.h"
#include "entry/terminal_keys.h"
#include "platform/pc.h"

namespace dovetrax {
namespace {

using namespace std::string_literals;

constexpr int kColumn = 23;
constexpr int kRow = 11;
constexpr std::uint8_t kEchoAttribute = 0x70;
constexpr RecordedTone kBeepTone{1200, 80};

// text is what EditLine returns and echo is what stays on the screen, so the two differ once
// blanks are dropped: "  a b  " returns "a b" but leaves all seven characters on the row.
struct EditCase {
  const char* what;
  std::string keys;
  // The editor takes one character more than this: with limit 4, "123456" gives "12345" and one
  // beep for the 6.
  std::uint8_t limit;
  bool keep_spaces;
  std::string text;
  std::int16_t status;
  std::size_t beeps;
  std::string echo;  // what stands on the row from the start column
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }


class LineEditorTest : public ::testing::TestWithParam<EditCase> {
 protected:
  LineEditorTest() {
    pc.console().GotoXY(kColumn, kRow);
    pc.console().SetTextAttr(kEchoAttribute);
  }
  HeadlessBackend backend;
  Pc pc{backend};
};

TEST_P(LineEditorTest, KeysGiveTextStatusBeepsAndEcho) {
  const EditCase& c = GetParam();
  Script(backend, c.keys);
  // No case expects -1, so an EditLine that never set the status would fail.
  std::int16_t status = -1;
  const ShortText text = EditLine(pc.console(), c.limit, c.keep_spaces, status);

  EXPECT_EQ(text.str(), c.text);
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(backend.tones(), std::vector<RecordedTone>(c.beeps, kBeepTone));
  EXPECT_EQ(backend.PendingEvents(), 0u);
  const int end = kColumn + static_cast<int>(c.echo.size());
  // Text includes the end column, so one cell past the echo is read too: "ab" from column 23 is
  // read up to column 25 and gives "ab ".
  EXPECT_EQ(pc.screen().Text(kColumn, end, kRow), c.echo + " ");
  for (int column = kColumn; column < end; ++column) {
    EXPECT_EQ(pc.screen().At(column, kRow).attribute, kEchoAttribute) << "column " << column;
  }
  EXPECT_EQ(pc.screen().At(end, kRow).attribute, 7) << "nothing written past the echo";
}

// Keys that hold a zero byte need the s suffix, since a plain literal would end at that byte when
// turned into a std::string. A backspace blanks its cell, which is why "abc\b" leaves "ab " as the
// echo.
const EditCase kEditCases[] = {
    {"esc_first", "\x1b", 50, true, "", 1, 1, ""},
    {"enter_first", "\r", 50, true, "", 2, 0, ""},
    {"blanks_then_enter", "   \r", 50, true, "", 2, 0, "   "},
    {"esc_keeps_the_echo", "ab\x1b", 50, true, "", 1, 1, "ab"},
    {"limit_four_takes_five", "123456\r", 4, true, "12345", 0, 1, "12345"},
    {"limit_zero_takes_one", "xy\r", 0, true, "x", 0, 1, "x"},
    {"room_again_after_backspace", "12345\b6\r", 4, true, "12346", 0, 0, "12346"},
    {"backspace_on_empty", "\bab\r", 50, true, "ab", 0, 1, "ab"},
    {"backspace_blanks_the_third", "abc\b\r", 50, true, "ab", 0, 0, "ab "},
    {"backspace_to_empty", "ab\b\b\r", 50, true, "", 2, 0, "  "},
    {"backspace_then_retype", "abc\bd\r", 50, true, "abd", 0, 0, "abd"},
    {"arrow_and_function_key", "a\0K\0?b\r"s, 50, true, "ab", 0, 2, "ab"},
    {"delete_key", "\0Sx\r"s, 50, true, "x", 0, 1, "x"},
    {"tab_linefeed_control_letter", "\t\n\x01x\r", 50, true, "x", 0, 3, "x"},
    {"codes_127_and_128_taken", "\x7f\x80\r", 50, true, "\x7f\x80", 0, 0, "\x7f\x80"},
    {"codes_129_and_255_refused", "\x81\xff\r", 50, true, "", 2, 2, ""},
    {"blanks_removed", " 1 2 \r", 4, false, "12", 0, 0, " 1 2 "},
    {"blanks_kept_inside", "  a b  \r", 50, true, "a b", 0, 0, "  a b  "},
    {"only_blanks_without_keep", "  \r", 4, false, "", 2, 0, "  "},
};

// The what field becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, LineEditorTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Every class of key as the terminal sends it, typed between "1" and "2":
// the keypad types its characters, every extended key and every key
// without a code page 437 code beeps once and adds nothing, and no byte of
// a sequence is left to be typed.
TEST(LineEditor, TerminalKeysOfEveryClass) {
  struct Row {
    const char* what;
    std::string bytes;
    std::string text;
    std::size_t beeps;
  };
  // The bytes of Alt+5 are written as two literals because a hex escape swallows every hex digit
  // after it, and the 5 would become part of the escape.
  const Row rows[] = {
      {"keypad 5", "\x1bOu", "152", 0},
      {"keypad 0 and 9", "\x1bOp\x1bOy", "1092", 0},
      {"keypad operators", "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn", "1+-*/.2", 0},
      {"Alt+X", "\x1bx", "12", 1},
      {"Alt+5", "\x1b" "5", "12", 1},
      {"F11 and F12", "\x1b[23~\x1b[24~", "12", 2},
      {"Shift+F5, Ctrl+F1, Alt+F10", "\x1b[15;2~\x1b[1;5P\x1b[21;3~", "12", 3},
      {"Ctrl+Left, Alt+Home", "\x1b[1;5D\x1b[1;3H", "12", 2},
      {"an unknown sequence", "\x1b[25~", "12", 1},
      {"a mouse report nobody asked for", "\x1b[<0;5;3M", "12", 1},
      {"a character without a glyph", "\xE2\x82\xAC", "12", 1},
      {"a Latin-1 byte", "\xE9", "12", 1},
      {"an overlong slash: three bytes that begin nothing", "\xE0\x80\xAF", "12", 3},
      {"é is code 130, which the editor refuses", "\xC3\xA9", "12", 1},
  };
  for (const Row& row : rows) {
    HeadlessBackend backend;
    Pc pc(backend);
    TypeTerminalBytes(backend, "1" + row.bytes + "2\r");
    std::int16_t status = -1;
    EXPECT_EQ(EditLine(pc.console(), 50, true, status).str(), row.text) << row.what;
    EXPECT_EQ(status, 0) << row.what;
    EXPECT_EQ(backend.tones(), std::vector<RecordedTone>(row.beeps, kBeepTone)) << row.what;
    EXPECT_EQ(backend.PendingEvents(), 0u) << row.what;
  }
}

TEST(LineEditor, EscAloneIsStillEsc) {
  HeadlessBackend backend;
  Pc pc(backend);
  // The bytes end right after Esc, and that silence tells the decoder that no sequence follows.
  TypeTerminalBytes(backend, "ab\x1b");
  std::int16_t status = -1;
  EXPECT_TRUE(EditLine(pc.console(), 50, true, status).empty());
  EXPECT_EQ(status, 1);
}

TEST(LineEditor, EscReturnsAtOnceAndLeavesTheRestUnread) {
  HeadlessBackend backend;
  Pc pc(backend);
  Script(backend, "a\x1bz\r");
  std::int16_t status = 0;
  EXPECT_TRUE(EditLine(pc.console(), 50, true, status).empty());
  EXPECT_EQ(status, 1);
  // The z and the Enter are still queued.
  EXPECT_EQ(backend.PendingEvents(), 2u);
}

TEST(LineEditor, CursorFollowsTheEchoAndBackspace) {
  HeadlessBackend backend;
  Pc pc(backend);
  pc.console().GotoXY(30, 11);
  Script(backend, "abc\b\b\r");
  std::int16_t status = 0;
  EXPECT_EQ(EditLine(pc.console(), 43, true, status), "a");
  // Three letters move the cursor from 30 to 33, and two backspaces bring it back to 31.
  EXPECT_EQ(pc.console().WhereX(), 31);
  EXPECT_EQ(pc.console().WhereY(), 11);
}

TEST(LineEditor, LimitOf255StopsAtTheLongestText) {
  HeadlessBackend backend;
  Pc pc(backend);
  // One more than the limit would be 256 here, but a ShortText cannot hold that many, so the last
  // x is refused with the single beep.
  Script(backend, std::string(256, 'x') + "\r");
  std::int16_t status = 0;
  EXPECT_EQ(EditLine(pc.console(), 255, true, status).size(), ShortText::kMaxLength);
  EXPECT_EQ(backend.tones().size(), 1u);
}

TEST(Beep, SoundsTheWarningToneAndReturnsWhenItEnds) {
  HeadlessBackend backend;
  Pc pc(backend);
  Beep(pc.console());
  EXPECT_EQ(backend.tones(), std::vector<RecordedTone>{kBeepTone});
  // The headless clock has moved by exactly the length of the tone, which shows that Beep waits
  // for it to end.
  EXPECT_EQ(backend.NowMs(), 80u);
}

}  // namespace
}  // namespace dovetrax
