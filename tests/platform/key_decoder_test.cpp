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
      {"\x1b[A", Key(Ext(scan::kUp), 3)},               // xterm cursor keys
      {"\x1b[B", Key(Ext(scan::kDown), 3)},             //
      {"\x1b[C", Key(Ext(scan::kRight), 3)},            //
      {"\x1b[D", Key(Ext(scan::kLeft), 3)},             //
      {"\x1bOA", Key(Ext(scan::kUp), 3)},               // application cursor mode
      {"\x1b[H", Key(Ext(scan::kHome), 3)},             //
      {"\x1b[F", Key(Ext(scan::kEnd), 3)},              //
      {"\x1b[1~", Key(Ext(scan::kHome), 4)},            // VT220 Home
      {"\x1b[4~", Key(Ext(scan::kEnd), 4)},             // VT220 End
      {"\x1b[2~", Key(Ext(scan::kIns), 4)},             //
      {"\x1b[3~", Key(Ext(scan::kDel), 4)},             //
      {"\x1b[5~", Key(Ext(scan::kPgUp), 4)},            //
      {"\x1b[6~", Key(Ext(scan::kPgDn), 4)},            //
      {"\x1bOP", Key(Ext(scan::kF1), 3)},               // F1..F4
      {"\x1bOS", Key(Ext(scan::FunctionKey(4)), 3)},    //
      {"\x1b[11~", Key(Ext(scan::kF1), 5)},             // rxvt F1
      {"\x1b[15~", Key(Ext(scan::FunctionKey(5)), 5)},  // F5
      {"\x1b[17~", Key(Ext(scan::FunctionKey(6)), 5)},  // F6 (16 is skipped)
      {"\x1b[21~", Key(Ext(scan::kF10), 5)},            // F10
      {"\x1b[[A", Key(Ext(scan::kF1), 4)},              // Linux console F1
      {"\x1b[[E", Key(Ext(scan::FunctionKey(5)), 4)},   // Linux console F5
      {"\x1b[1;5A", Key(Ext(scan::kUp), 6)},            // Ctrl+Up: modifier dropped
      {"\x1b[5;2~", Key(Ext(scan::kPgUp), 6)},          // Shift+PgUp
      {"\x1b[1;2P", Key(Ext(scan::kF1), 6)},            // Shift+F1
      {"\x1bO5P", Key(Ext(scan::kF1), 4)},              // Ctrl+F1, SS3 form
      {"\x1b[Z", Key(Ext(scan::kShiftTab), 3)},         // Shift+Tab
      {"\x1bOM", Key(Plain(key::kEnter), 3)},           // keypad Enter
      {"\x1b[Ax", Key(Ext(scan::kUp), 3)},              // what follows is not part of it
      {"\x1bx", Key(Plain(key::kEsc), 1)},              // Alt+x: Esc, then x
      {"\x1b\x1b[A", Key(Plain(key::kEsc), 1)},         // Esc, then Up
      {"\x1b[23~", Unknown(5)},                         // F11: no PC key here
      {"\x1b[2A", Unknown(4)},                          // a count is no key
      {"\x1b[<0;5;3M", Unknown(9)},                     // an SGR mouse report
      {"\x1b[1 q", Unknown(5)},                         // with an intermediate byte
      {"\x1b[1\r", Unknown(3)},                         // broken off: CR is not swallowed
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
    std::optional<KeyPress> key;
    std::string left_unread;
  };
  Row rows[] = {
      {"nothing follows", {}, Plain(key::kEsc), ""},
      {"a sequence at once", {{'[', 0}, {'A', 0}}, Ext(scan::kUp), ""},
      {"a sequence in time", {{'[', 24}, {'1', 25}, {'5', 0}, {'~', 3}}, Ext(scan::FunctionKey(5)), ""},
      {"the next byte too late", {{'[', 26}, {'A', 0}}, Plain(key::kEsc), "[A"},
      {"Alt+x", {{'x', 0}}, Plain(key::kEsc), "x"},
      {"an unknown key is swallowed", {{'[', 0}, {'2', 0}, {'3', 0}, {'~', 0}, {'z', 0}}, std::nullopt, "z"},
      {"a broken sequence", {{'[', 0}, {'1', 0}, {'5', 40}}, std::nullopt, "5"},
      {"cut by a control", {{'[', 0}, {'1', 0}, {'\r', 0}}, std::nullopt, "\r"},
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
      {Ext(30), ""},  // Alt+A: no terminal sequence
  };
  for (const Row& row : rows) EXPECT_EQ(EncodeKey(row.key), row.bytes) << row.key.kit_code();
}

TEST(KeyEncoder, EveryExtendedKeyDecodesBack) {
  const std::uint8_t scans[] = {scan::kUp,   scan::kDown, scan::kLeft, scan::kRight, scan::kHome,
                                scan::kEnd,  scan::kPgUp, scan::kPgDn, scan::kIns,   scan::kDel,
                                scan::kShiftTab};
  std::vector<std::uint8_t> all(std::begin(scans), std::end(scans));
  for (int n = 1; n <= 10; ++n) all.push_back(scan::FunctionKey(n));
  for (std::uint8_t s : all) {
    const std::string bytes = EncodeKey(Ext(s));
    EXPECT_EQ(DecodeEscapeSequence(bytes), Key(Ext(s), bytes.size())) << int(s);
  }
}

}  // namespace
}  // namespace dovetrax
