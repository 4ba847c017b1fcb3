#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>

namespace dovetrax {

void PrintTo(const Decoded& d, std::ostream* os) {
  const char* status[] = {"key", "need more", "unknown"};
  *os << status[static_cast<int>(d.status)] << " code " << int(d.key.code) << " scan " << int(d.key.scan)
      << " length " << d.length;
}

namespace {

using Status = Decoded::Status;

constexpr KeyPress Ext(std::uint8_t s) { return KeyPress::Extended(s); }
constexpr KeyPress Plain(std::uint8_t c) { return KeyPress::Plain(c); }

Decoded Key(KeyPress key, std::size_t length) { return {Status::kKey, key, length}; }
Decoded Unknown(std::size_t length) { return {Status::kUnknown, {}, length}; }
const Decoded kNeedMore{};

TEST(KeyDecoder, EscapeSequences) {
  struct Row {
    const char* bytes;
    Decoded expected;
  };
  const Row rows[] = {
      {"\x1b", kNeedMore},                              // ESC alone, more may come
      {"\x1b[", kNeedMore},                             // CSI not ended
      {"\x1b[1", kNeedMore},                            //
      {"\x1bO", kNeedMore},                             // SS3 not ended
      {"\x1b[[", kNeedMore},                            // console function key not ended
      {"\x1b\xC3", kNeedMore},                          // Alt with a UTF-8 character not ended
      // Cursor and editing keys alone.
      {"\x1b[A", Key(Ext(scan::kUp), 3)},               // xterm cursor keys
      {"\x1b[B", Key(Ext(scan::kDown), 3)},             //
      {"\x1b[C", Key(Ext(scan::kRight), 3)},            //
      {"\x1b[D", Key(Ext(scan::kLeft), 3)},             //
      {"\x1bOA", Key(Ext(scan::kUp), 3)},               // application cursor mode
      {"\x1bOD", Key(Ext(scan::kLeft), 3)},             //
      {"\x1b[H", Key(Ext(scan::kHome), 3)},             //
      {"\x1b[F", Key(Ext(scan::kEnd), 3)},              //
      {"\x1bOH", Key(Ext(scan::kHome), 3)},             //
      {"\x1bOF", Key(Ext(scan::kEnd), 3)},              //
      {"\x1b[1~", Key(Ext(scan::kHome), 4)},            // VT220 Home
      {"\x1b[4~", Key(Ext(scan::kEnd), 4)},             // VT220 End
      {"\x1b[7~", Key(Ext(scan::kHome), 4)},            // rxvt Home
      {"\x1b[8~", Key(Ext(scan::kEnd), 4)},             // rxvt End
      {"\x1b[2~", Key(Ext(scan::kIns), 4)},             //
      {"\x1b[3~", Key(Ext(scan::kDel), 4)},             //
      {"\x1b[5~", Key(Ext(scan::kPgUp), 4)},            //
      {"\x1b[6~", Key(Ext(scan::kPgDn), 4)},            //
      {"\x1b[E", Key(Ext(76), 3)},                      // keypad 5 without NumLock
      {"\x1b[Z", Key(Ext(scan::kShiftTab), 3)},         // Shift+Tab
      // Function keys alone: F11 and F12 are 133 and 134.
      {"\x1bOP", Key(Ext(scan::kF1), 3)},               // F1..F4
      {"\x1bOQ", Key(Ext(60), 3)},                      //
      {"\x1bOR", Key(Ext(61), 3)},                      //
      {"\x1bOS", Key(Ext(62), 3)},                      //
      {"\x1b[11~", Key(Ext(scan::kF1), 5)},             // rxvt F1
      {"\x1b[14~", Key(Ext(62), 5)},                    // rxvt F4
      {"\x1b[15~", Key(Ext(63), 5)},                    // F5
      {"\x1b[17~", Key(Ext(64), 5)},                    // F6 (16 is skipped)
      {"\x1b[18~", Key(Ext(65), 5)},                    // F7
      {"\x1b[19~", Key(Ext(66), 5)},                    // F8
      {"\x1b[20~", Key(Ext(67), 5)},                    // F9
      {"\x1b[21~", Key(Ext(scan::kF10), 5)},            // F10
      {"\x1b[23~", Key(Ext(scan::kF11), 5)},            // F11 (22 is skipped)
      {"\x1b[24~", Key(Ext(scan::kF12), 5)},            // F12
      {"\x1b[[A", Key(Ext(scan::kF1), 4)},              // Linux console F1
      {"\x1b[[E", Key(Ext(63), 4)},                     // Linux console F5
      // Function keys with Shift, Ctrl and Alt.
      {"\x1b[1;2P", Key(Ext(84), 6)},                   // Shift+F1
      {"\x1b[1;5P", Key(Ext(94), 6)},                   // Ctrl+F1
      {"\x1b[1;3P", Key(Ext(104), 6)},                  // Alt+F1
      {"\x1b[1;2S", Key(Ext(87), 6)},                   // Shift+F4
      {"\x1bO5P", Key(Ext(94), 4)},                     // Ctrl+F1, SS3 form
      {"\x1bO2Q", Key(Ext(85), 4)},                     // Shift+F2, SS3 form
      {"\x1b[15;2~", Key(Ext(88), 7)},                  // Shift+F5
      {"\x1b[21;2~", Key(Ext(93), 7)},                  // Shift+F10
      {"\x1b[15;5~", Key(Ext(98), 7)},                  // Ctrl+F5
      {"\x1b[21;5~", Key(Ext(103), 7)},                 // Ctrl+F10
      {"\x1b[15;3~", Key(Ext(108), 7)},                 // Alt+F5
      {"\x1b[21;3~", Key(Ext(113), 7)},                 // Alt+F10
      {"\x1b[23;2~", Key(Ext(135), 7)},                 // Shift+F11
      {"\x1b[24;2~", Key(Ext(136), 7)},                 // Shift+F12
      {"\x1b[23;5~", Key(Ext(137), 7)},                 // Ctrl+F11
      {"\x1b[24;5~", Key(Ext(138), 7)},                 // Ctrl+F12
      {"\x1b[23;3~", Key(Ext(139), 7)},                 // Alt+F11
      {"\x1b[24;3~", Key(Ext(140), 7)},                 // Alt+F12
      {"\x1b[24;7~", Key(Ext(140), 7)},                 // Ctrl+Alt+F12: Alt wins
      {"\x1b[24;6~", Key(Ext(138), 7)},                 // Ctrl+Shift+F12: Ctrl wins
      {"\x1b[24;9~", Key(Ext(140), 7)},                 // Meta+F12 counts as Alt
      // Cursor and editing keys with Shift, Ctrl and Alt.
      {"\x1b[1;2A", Key(Ext(scan::kUp), 6)},            // Shift+Up is Up
      {"\x1b[1;5A", Key(Ext(141), 6)},                  // Ctrl+Up
      {"\x1b[1;5B", Key(Ext(145), 6)},                  // Ctrl+Down
      {"\x1b[1;5C", Key(Ext(116), 6)},                  // Ctrl+Right
      {"\x1b[1;5D", Key(Ext(115), 6)},                  // Ctrl+Left
      {"\x1b[1;5H", Key(Ext(119), 6)},                  // Ctrl+Home
      {"\x1b[1;5F", Key(Ext(117), 6)},                  // Ctrl+End
      {"\x1b[5;5~", Key(Ext(132), 6)},                  // Ctrl+PgUp
      {"\x1b[6;5~", Key(Ext(118), 6)},                  // Ctrl+PgDn
      {"\x1b[2;5~", Key(Ext(146), 6)},                  // Ctrl+Ins
      {"\x1b[3;5~", Key(Ext(147), 6)},                  // Ctrl+Del
      {"\x1b[1;3A", Key(Ext(152), 6)},                  // Alt+Up
      {"\x1b[1;3B", Key(Ext(160), 6)},                  // Alt+Down
      {"\x1b[1;3C", Key(Ext(157), 6)},                  // Alt+Right
      {"\x1b[1;3D", Key(Ext(155), 6)},                  // Alt+Left
      {"\x1b[1;3H", Key(Ext(151), 6)},                  // Alt+Home
      {"\x1b[1;3F", Key(Ext(159), 6)},                  // Alt+End
      {"\x1b[5;3~", Key(Ext(153), 6)},                  // Alt+PgUp
      {"\x1b[6;3~", Key(Ext(161), 6)},                  // Alt+PgDn
      {"\x1b[2;3~", Key(Ext(162), 6)},                  // Alt+Ins
      {"\x1b[3;3~", Key(Ext(163), 6)},                  // Alt+Del
      {"\x1b[5;2~", Key(Ext(scan::kPgUp), 6)},          // Shift+PgUp is PgUp
      {"\x1bO5A", Key(Ext(141), 4)},                    // Ctrl+Up, SS3 form
      {"\x1bOa", Key(Ext(141), 3)},                     // rxvt Ctrl+Up
      {"\x1bOd", Key(Ext(115), 3)},                     // rxvt Ctrl+Left
      {"\x1b[a", Key(Ext(scan::kUp), 3)},               // rxvt Shift+Up
      // The keypad in application mode, as NumLock makes it type.
      {"\x1bOp", Key(Plain('0'), 3)},                   // keypad 0
      {"\x1bOq", Key(Plain('1'), 3)},                   // keypad 1
      {"\x1bOr", Key(Plain('2'), 3)},                   //
      {"\x1bOs", Key(Plain('3'), 3)},                   //
      {"\x1bOt", Key(Plain('4'), 3)},                   //
      {"\x1bOu", Key(Plain('5'), 3)},                   //
      {"\x1bOv", Key(Plain('6'), 3)},                   //
      {"\x1bOw", Key(Plain('7'), 3)},                   //
      {"\x1bOx", Key(Plain('8'), 3)},                   //
      {"\x1bOy", Key(Plain('9'), 3)},                   // keypad 9
      {"\x1bOn", Key(Plain('.'), 3)},                   // keypad .
      {"\x1bOo", Key(Plain('/'), 3)},                   // keypad /
      {"\x1bOj", Key(Plain('*'), 3)},                   // keypad *
      {"\x1bOm", Key(Plain('-'), 3)},                   // keypad -
      {"\x1bOk", Key(Plain('+'), 3)},                   // keypad +
      {"\x1bOl", Key(Plain('+'), 3)},                   // VT220 keypad comma, where the plus is
      {"\x1bOX", Key(Plain('='), 3)},                   // keypad =
      {"\x1bOM", Key(Plain(key::kEnter), 3)},           // keypad Enter
      // Alt with a key: ESC and the key, arriving together.
      {"\x1bx", Key(Ext(45), 2)},                       // Alt+X
      {"\x1bX", Key(Ext(45), 2)},                       // Alt+Shift+X is Alt+X
      {"\x1bq", Key(Ext(16), 2)},                       // Alt+Q, the top row
      {"\x1bp", Key(Ext(25), 2)},                       // Alt+P
      {"\x1b" "a", Key(Ext(30), 2)},                       // Alt+A, the home row
      {"\x1bl", Key(Ext(38), 2)},                       // Alt+L
      {"\x1bz", Key(Ext(44), 2)},                       // Alt+Z, the bottom row
      {"\x1bm", Key(Ext(50), 2)},                       // Alt+M
      {"\x1bo", Key(Ext(24), 2)},                       // Alt+O (lower case; ESC O begins SS3)
      {"\x1b" "1", Key(Ext(120), 2)},                      // Alt+1
      {"\x1b" "5", Key(Ext(124), 2)},                      // Alt+5
      {"\x1b" "9", Key(Ext(128), 2)},                      // Alt+9
      {"\x1b" "0", Key(Ext(129), 2)},                      // Alt+0
      {"\x1b%", Key(Ext(124), 2)},                      // Alt+Shift+5
      {"\x1b-", Key(Ext(130), 2)},                      // Alt+-
      {"\x1b=", Key(Ext(131), 2)},                      // Alt+=
      {"\x1b/", Key(Ext(53), 2)},                       // Alt+/
      {"\x1b\r", Key(Ext(28), 2)},                      // Alt+Enter
      {"\x1b\x7f", Key(Ext(14), 2)},                    // Alt+Backspace
      {"\x1b\t", Key(Ext(165), 2)},                     // Alt+Tab
      {"\x1b ", Key(Plain(' '), 2)},                    // Alt+Space is Space
      {"\x1b\x01", Unknown(2)},                         // Ctrl+Alt+A: no BIOS key
      {"\x1b\xC3\xA9", Unknown(3)},                     // Alt+é, its bytes taken with it
      {"\x1b\xC3" "A", Unknown(2)},                     // broken UTF-8: the A stays unread
      {"\x1b\x1b[A", Key(Plain(key::kEsc), 1)},         // Esc, then Up
      // Characters reported with their modifiers.
      {"\x1b[120;3u", Key(Ext(45), 8)},                 // Alt+X
      {"\x1b[27;3;53~", Key(Ext(124), 10)},             // Alt+5, xterm's other keys form
      {"\x1b[99;5u", Key(Plain(3), 7)},                 // Ctrl+C
      {"\x1b[97u", Key(Plain('a'), 5)},                 // a
      {"\x1b[49;5u", Unknown(7)},                       // Ctrl+1: no BIOS key
      // Sequences that are no PC key: one unknown key, taken whole.
      {"\x1b[Ax", Key(Ext(scan::kUp), 3)},              // what follows is not part of it
      {"\x1b[25~", Unknown(5)},                         // F13
      {"\x1b[2A", Unknown(4)},                          // a count is no key
      {"\x1b[<0;5;3M", Unknown(9)},                     // an SGR mouse report
      {"\x1b[1 q", Unknown(5)},                         // with an intermediate byte
      {"\x1b[1;2;3;4A", Unknown(10)},                   // too many parameters
      {"\x1b[I", Unknown(3)},                           // focus in
      {"\x1bOz", Unknown(3)},                           //
      {"\x1b[1\r", Unknown(3)},                         // broken off: CR is not swallowed
      // Numbers past any modifier or code: no key, and no overflow.
      {"\x1b[1;2147483648A", Unknown(15)},
      {"\x1b[1;4294967295A", Unknown(15)},
      {"\x1b[1;4294967296A", Unknown(15)},               // past 32 bits
      {"\x1b[5;2147483649~", Unknown(15)},
      {"\x1b[120;2147483648u", Unknown(17)},
      {"\x1b[27;2147483648;53~", Unknown(19)},
      {"\x1b[4294967295;5u", Unknown(15)},               // no character of that code
      {"\x1bO2147483648A", Unknown(13)},
      {"\x1bO99999999999999999999A", Unknown(23)},       // past 32 bits
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DecodeEscapeSequence(row.bytes), row.expected) << testing::PrintToString(std::string(row.bytes));
  }
}

// Bytes that arrive after a delay; what has not come within a wait stays
// for a later one.
class ScriptedBytes : public ByteSource {
 public:
  struct Arrival {
    char byte;
    int after_ms;
  };
  ScriptedBytes(std::initializer_list<Arrival> arrivals) : arrivals_(arrivals) {}
  std::optional<std::uint8_t> Next(int wait_ms) override {
    if (arrivals_.empty() || arrivals_.front().after_ms > wait_ms) return std::nullopt;
    const char byte = arrivals_.front().byte;
    arrivals_.pop_front();
    return static_cast<std::uint8_t>(byte);
  }
  void PutBack(std::uint8_t byte) override { arrivals_.push_front({static_cast<char>(byte), 0}); }
  std::string Rest() const {
    std::string rest;
    for (const Arrival& a : arrivals_) rest += a.byte;
    return rest;
  }

 private:
  std::deque<Arrival> arrivals_;
};

TEST(KeyDecoder, ReadAfterEscape) {
  struct Row {
    const char* what;
    ScriptedBytes source;
    KeyPress key;
    std::string left_unread;
  };
  Row rows[] = {
      {"nothing follows", {}, Plain(key::kEsc), ""},
      {"a sequence at once", {{'[', 0}, {'A', 0}}, Ext(scan::kUp), ""},
      {"a sequence in time", {{'[', 24}, {'1', 25}, {'5', 0}, {'~', 3}}, Ext(63), ""},
      {"the next byte too late", {{'[', 26}, {'A', 0}}, Plain(key::kEsc), "[A"},
      {"Alt+x", {{'x', 0}, {'y', 0}}, Ext(45), "y"},
      {"Esc, then x too late", {{'x', 30}}, Plain(key::kEsc), "x"},
      {"Alt+O: ESC O and nothing more", {{'O', 0}}, Ext(24), ""},
      {"Alt+[: ESC [ and nothing more", {{'[', 0}}, Ext(26), ""},
      {"keypad 5", {{'O', 0}, {'u', 0}}, Plain('5'), ""},
      {"F12", {{'[', 0}, {'2', 0}, {'4', 0}, {'~', 0}}, Ext(scan::kF12), ""},
      {"an unknown key is swallowed", {{'[', 0}, {'2', 0}, {'5', 0}, {'~', 0}, {'z', 0}}, kUnknownKey, "z"},
      {"a broken sequence", {{'[', 0}, {'1', 0}, {'5', 40}}, kUnknownKey, "5"},
      {"cut by a control", {{'[', 0}, {'1', 0}, {'\r', 0}}, kUnknownKey, "\r"},
      {"Alt with a UTF-8 character", {{'\xC3', 0}, {'\xA9', 0}, {'a', 0}}, kUnknownKey, "a"},
  };
  for (Row& row : rows) {
    EXPECT_EQ(ReadEscapeSequence(row.source, 25), row.key) << row.what;
    EXPECT_EQ(row.source.Rest(), row.left_unread) << row.what;
  }
}

TEST(KeyDecoder, TheEscapeWaitIsTheCallers) {
  ScriptedBytes late{{'[', 50}, {'B', 0}};
  EXPECT_EQ(ReadEscapeSequence(late, 49), Plain(key::kEsc));
  ScriptedBytes in_time{{'[', 50}, {'B', 0}};
  EXPECT_EQ(ReadEscapeSequence(in_time, 50), Ext(scan::kDown));
}

// A byte outside ASCII read; the rest of its character follows.
TEST(KeyDecoder, ReadCharacterKeys) {
  struct Row {
    const char* what;
    char lead;
    ScriptedBytes source;
    KeyPress key;
    std::string left_unread;
  };
  Row rows[] = {
      {"é", '\xC3', {{'\xA9', 0}}, Plain(130), ""},
      {"▒", '\xE2', {{'\x96', 0}, {'\x92', 0}, {'x', 0}}, Plain(177), "x"},
      {"€ has no glyph", '\xE2', {{'\x82', 0}, {'\xAC', 0}}, kUnknownKey, ""},
      {"a Latin-1 é", '\xE9', {{'t', 0}}, kUnknownKey, "t"},
      {"a stray continuation byte", '\x80', {{'a', 0}}, kUnknownKey, "a"},
      {"an overlong slash", '\xE0', {{'\x80', 0}, {'\xAF', 0}}, kUnknownKey, "\x80\xAF"},
      {"cut short by time", '\xC3', {{'\xA9', 40}}, kUnknownKey, "\xA9"},
      {"cut short by ASCII", '\xE2', {{'\x96', 0}, {'b', 0}}, kUnknownKey, "b"},
  };
  for (Row& row : rows) {
    EXPECT_EQ(ReadCharacterKey(row.source, static_cast<std::uint8_t>(row.lead), 25), row.key) << row.what;
    EXPECT_EQ(row.source.Rest(), row.left_unread) << row.what;
  }
}

TEST(KeyDecoder, TypedCharacters) {
  struct Row {
    char32_t ch;
    std::optional<KeyPress> key;
  };
  const Row rows[] = {
      {U'a', Plain('a')},
      {U'\r', Plain(key::kEnter)},
      {U'\t', Plain(key::kTab)},
      {0x08, Plain(key::kBackspace)},
      {0x7F, Plain(key::kBackspace)},  // DEL, what most terminals send for Backspace
      {0x1B, Plain(key::kEsc)},
      {0x00, Ext(scan::kCtrlAt)},
      {U'é', Plain(130)},
      {U'▒', Plain(177)},
      {U'€', std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(KeyForCharacter(row.ch), row.key) << int(row.ch);
}

TEST(KeyEncoder, BytesForAChild) {
  struct Row {
    KeyPress key;
    std::string bytes;
  };
  const Row rows[] = {
      {Plain('a'), "a"},
      {Plain(key::kEnter), "\r"},
      {Plain(key::kBackspace), "\x7f"},
      {Plain(key::kTab), "\t"},
      {Plain(key::kEsc), "\x1b"},
      {Plain(3), "\x03"},
      {Plain(130), "\xC3\xA9"},  // é as UTF-8
      {Ext(scan::kUp), "\x1b[A"},
      {Ext(scan::kHome), "\x1b[H"},
      {Ext(scan::kDel), "\x1b[3~"},
      {Ext(scan::kF1), "\x1bOP"},
      {Ext(scan::FunctionKey(5)), "\x1b[15~"},
      {Ext(scan::kF10), "\x1b[21~"},
      {Ext(scan::kCtrlAt), std::string(1, '\0')},
      {Ext(scan::kF12), "\x1b[24~"},
      {Ext(30), "\x1b" "a"},  // Alt+A: ESC and the key
      {Ext(129), "\x1b" "0"},  // Alt+0
      {Ext(94), ""},           // Ctrl+F1: not sent to a child
      {kUnknownKey, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(EncodeKey(row.key), row.bytes) << row.key.kit_code();
}

TEST(KeyEncoder, EveryExtendedKeyDecodesBack) {
  const std::uint8_t scans[] = {scan::kUp,   scan::kDown, scan::kLeft, scan::kRight, scan::kHome,
                                scan::kEnd,  scan::kPgUp, scan::kPgDn, scan::kIns,   scan::kDel,
                                scan::kShiftTab};
  std::vector<std::uint8_t> all(std::begin(scans), std::end(scans));
  for (int n = 1; n <= 12; ++n) all.push_back(scan::FunctionKey(n));
  // Alt with a letter, a digit or a punctuation key.
  for (int s = 14; s <= 131; ++s) {
    if (EncodeKey(Ext(static_cast<std::uint8_t>(s))).size() == 2) all.push_back(static_cast<std::uint8_t>(s));
  }
  EXPECT_EQ(all.size(), 11u + 12 + 26 + 10 + 10);  // the punctuation without [, which begins a sequence
  for (std::uint8_t s : all) {
    const std::string bytes = EncodeKey(Ext(s));
    EXPECT_EQ(DecodeEscapeSequence(bytes), Key(Ext(s), bytes.size())) << int(s);
  }
}

}  // namespace
}  // namespace dovetrax
