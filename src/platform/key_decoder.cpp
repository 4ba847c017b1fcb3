#include "platform/key_decoder.h"

#include <array>
#include <charconv>

#include "platform/cp437.h"
#include "platform/utf8.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

constexpr char kEscape = '\x1b';
// Longer than any key sequence; a run this long is noise, not a key.
constexpr std::size_t kLongestSequence = 32;

constexpr KeyPress Ext(std::uint8_t scan_code) { return KeyPress::Extended(scan_code); }
constexpr KeyPress Plain(std::uint8_t code) { return KeyPress::Plain(code); }

// A terminal key and what the BIOS gives for it alone and with Shift, Ctrl
// or Alt; a modified code of 0 is the key alone (Shift with a grey key).
struct BiosKey {
  KeyPress alone;
  std::uint8_t shift = 0;
  std::uint8_t ctrl = 0;
  std::uint8_t alt = 0;
};

// A grey cursor or editing key: Shift gives the key itself.
constexpr BiosKey Grey(std::uint8_t alone, std::uint8_t ctrl, std::uint8_t alt) {
  return {Ext(alone), 0, ctrl, alt};
}
// F1..F10 and F11, F12 keep their modified codes in two runs each.
constexpr BiosKey Function(int n) {
  const KeyPress alone = Ext(scan::FunctionKey(n));
  if (n > 10) return {alone, std::uint8_t(135 + n - 11), std::uint8_t(137 + n - 11), std::uint8_t(139 + n - 11)};
  return {alone, std::uint8_t(scan::kShiftF1 + n - 1), std::uint8_t(scan::kCtrlF1 + n - 1),
          std::uint8_t(scan::kAltF1 + n - 1)};
}
// A key that types a character whatever the modifiers.
constexpr BiosKey Typed(std::uint8_t code) { return {Plain(code)}; }
constexpr BiosKey Fixed(std::uint8_t scan_code) { return {Ext(scan_code)}; }

constexpr BiosKey kUp = Grey(scan::kUp, 141, 152);
constexpr BiosKey kDown = Grey(scan::kDown, 145, 160);
constexpr BiosKey kLeft = Grey(scan::kLeft, 115, 155);
constexpr BiosKey kRight = Grey(scan::kRight, 116, 157);
constexpr BiosKey kHome = Grey(scan::kHome, 119, 151);
constexpr BiosKey kEnd = Grey(scan::kEnd, 117, 159);
constexpr BiosKey kPgUp = Grey(scan::kPgUp, 132, 153);
constexpr BiosKey kPgDn = Grey(scan::kPgDn, 118, 161);
constexpr BiosKey kIns = Grey(scan::kIns, 146, 162);
constexpr BiosKey kDel = Grey(scan::kDel, 147, 163);
constexpr BiosKey kKeypadCentre = Grey(76, 143, 76);  // keypad 5 without NumLock

struct SequenceKey {
  std::string_view after_escape;  // the bytes that follow ESC, modifiers removed
  BiosKey key;
};

// Sequences with their keys. The first row of a key is the one EncodeKey
// sends (xterm's normal mode); later rows are other terminals' spellings.
constexpr SequenceKey kSequences[] = {
    {"[A", kUp},             {"[B", kDown},           {"[C", kRight},          {"[D", kLeft},
    {"[H", kHome},           {"[F", kEnd},            {"[2~", kIns},           {"[3~", kDel},
    {"[5~", kPgUp},          {"[6~", kPgDn},          {"[E", kKeypadCentre},
    {"OP", Function(1)},     {"OQ", Function(2)},     {"OR", Function(3)},     {"OS", Function(4)},
    {"[15~", Function(5)},   {"[17~", Function(6)},   {"[18~", Function(7)},   {"[19~", Function(8)},
    {"[20~", Function(9)},   {"[21~", Function(10)},  {"[23~", Function(11)},  {"[24~", Function(12)},
    {"[Z", Fixed(scan::kShiftTab)},
    // Cursor keys in application mode.
    {"OA", kUp},             {"OB", kDown},           {"OC", kRight},          {"OD", kLeft},
    {"OH", kHome},           {"OF", kEnd},            {"OE", kKeypadCentre},
    // The keypad in application mode, as NumLock makes it type. The comma
    // of a VT220 keypad sits where the PC's plus is; its equals types '='.
    {"Op", Typed('0')},      {"Oq", Typed('1')},      {"Or", Typed('2')},      {"Os", Typed('3')},
    {"Ot", Typed('4')},      {"Ou", Typed('5')},      {"Ov", Typed('6')},      {"Ow", Typed('7')},
    {"Ox", Typed('8')},      {"Oy", Typed('9')},      {"On", Typed('.')},      {"Oo", Typed('/')},
    {"Oj", Typed('*')},      {"Om", Typed('-')},      {"Ok", Typed('+')},      {"Ol", Typed('+')},
    {"OX", Typed('=')},      {"OM", Typed(key::kEnter)},
    // VT220 and rxvt editing keys.
    {"[1~", kHome},          {"[4~", kEnd},           {"[7~", kHome},          {"[8~", kEnd},
    // rxvt and older xterm F1..F4.
    {"[11~", Function(1)},   {"[12~", Function(2)},   {"[13~", Function(3)},   {"[14~", Function(4)},
    // rxvt's cursor keys with Ctrl (ESC O a) and with Shift (ESC [ a).
    {"Oa", Fixed(141)},      {"Ob", Fixed(145)},      {"Oc", Fixed(116)},      {"Od", Fixed(115)},
    {"[a", Fixed(scan::kUp)}, {"[b", Fixed(scan::kDown)}, {"[c", Fixed(scan::kRight)}, {"[d", Fixed(scan::kLeft)},
    // The Linux console's F1..F5.
    {"[[A", Function(1)},    {"[[B", Function(2)},    {"[[C", Function(3)},    {"[[D", Function(4)},
    {"[[E", Function(5)},
    // F1..F4 with a modifier (ESC [ 1 ; 2 P) once the modifier is taken off.
    {"[P", Function(1)},     {"[Q", Function(2)},     {"[R", Function(3)},     {"[S", Function(4)},
};

// xterm's modifier parameter is 1 + a sum of Shift 1, Alt 2, Ctrl 4 and
// Meta 8. The BIOS has one code per key and modifier; where several are
// held, Alt wins over Ctrl and Ctrl over Shift.
constexpr unsigned kMostModifier = 256;
constexpr int kShiftBit = 1;
constexpr int kAltBits = 2 | 8;
constexpr int kCtrlBit = 4;

KeyPress WithModifier(const BiosKey& key, int modifier) {
  const int bits = modifier - 1;
  std::uint8_t code = 0;
  if (bits <= 0) return key.alone;
  if (bits & kAltBits) {
    code = key.alt;
  } else if (bits & kCtrlBit) {
    code = key.ctrl;
  } else if (bits & kShiftBit) {
    code = key.shift;
  }
  return code != 0 ? Ext(code) : key.alone;
}

Decoded Key(KeyPress key, std::size_t length) { return {Decoded::Status::kKey, key, length}; }
Decoded Unknown(std::size_t length) { return {Decoded::Status::kUnknown, {}, length}; }
Decoded NeedMore() { return {}; }

// A sequence whose bytes after ESC, modifiers removed, are `normal`.
Decoded Lookup(std::string_view normal, int modifier, std::size_t length) {
  for (const SequenceKey& row : kSequences) {
    if (row.after_escape == normal) return Key(WithModifier(row.key, modifier), length);
  }
  return Unknown(length);
}

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// The numbers of a CSI's parameters "1;5": a field left empty is 0, and a
// sub-parameter (":" and what follows) is not read. False for parameters
// that are not such numbers (the private "<" of a mouse report).
bool ParseParameters(std::string_view params, std::array<unsigned, 3>& numbers, std::size_t& count) {
  count = 0;
  numbers = {0, 0, 0};
  if (params.empty()) return true;
  for (std::size_t start = 0; start <= params.size();) {
    std::size_t end = params.find(';', start);
    if (end == std::string_view::npos) end = params.size();
    std::string_view field = params.substr(start, end - start);
    field = field.substr(0, field.find(':'));
    if (count == numbers.size()) return false;
    if (!field.empty()) {
      auto [ptr, error] = std::from_chars(field.data(), field.data() + field.size(), numbers[count]);
      if (error != std::errc() || ptr != field.data() + field.size()) return false;
    }
    ++count;
    start = end + 1;
  }
  return true;
}

// A character key reported with its modifiers (ESC [ 120 ; 3 u, or xterm's
// ESC [ 27 ; 3 ; 120 ~): Alt gives the Alt key, Ctrl a control code.
Decoded ModifiedCharacter(unsigned code, unsigned modifier, std::size_t length) {
  const int bits = static_cast<int>(modifier) - 1;
  std::optional<KeyPress> key;
  if (code < 128 && bits > 0 && (bits & kAltBits)) {
    key = AltKeyFor(static_cast<std::uint8_t>(code));
  } else if (code < 128 && bits > 0 && (bits & kCtrlBit)) {
    const unsigned upper = static_cast<unsigned char>(AsciiUpper(static_cast<char>(code)));
    if (upper >= '@' && upper <= '_') key = KeyForCharacter(upper - '@');
  } else {
    key = KeyForCharacter(code);
  }
  return key ? Key(*key, length) : Unknown(length);
}

// ESC [ [ read: the Linux console's function keys take one letter more.
Decoded DecodeConsoleFunctionKey(std::string_view bytes) {
  if (bytes.size() < 4) return NeedMore();
  return Lookup(bytes.substr(1, 3), 1, 4);
}

// ESC [ and the complete sequence read: `params` are its parameter bytes,
// `final` the byte that ends it. The key is named by its number before "~"
// or by its final letter, which only a "1" may come before; the second
// number is the modifier.
Decoded NormaliseCsi(std::string_view params, char final, std::size_t length) {
  std::array<unsigned, 3> n;
  std::size_t count = 0;
  if (!ParseParameters(params, n, count)) return Unknown(length);
  const unsigned modifier = count >= 2 ? n[1] : 1;
  // A modifier is 1 + a sum of bits below 256; a larger number is no key,
  // and is never made a signed int.
  if (modifier > kMostModifier) return Unknown(length);
  if (final == 'u' && count >= 1) return ModifiedCharacter(n[0], modifier, length);
  if (final == '~' && n[0] == 27 && count == 3) return ModifiedCharacter(n[2], modifier, length);
  if (count > 2) return Unknown(length);
  std::string normal = "[";
  if (final == '~') {
    normal += std::to_string(n[0]);
  } else if (count >= 1 && n[0] != 1) {
    return Unknown(length);  // a count, as in ESC [ 2 A, is no key
  }
  normal += final;
  return Lookup(normal, static_cast<int>(modifier), length);
}

// ESC [ read.
Decoded DecodeCsi(std::string_view bytes) {
  if (bytes.size() < 3) return NeedMore();
  if (bytes[2] == '[') return DecodeConsoleFunctionKey(bytes);
  std::size_t i = 2;
  while (i < bytes.size() && IsParameterByte(bytes[i])) ++i;
  const std::size_t params_end = i;
  while (i < bytes.size() && IsIntermediateByte(bytes[i])) ++i;
  if (i == bytes.size()) return i >= kLongestSequence ? Unknown(i) : NeedMore();
  if (!IsFinalByte(bytes[i])) return Unknown(i);  // broken by a stray byte, which stays unread
  if (params_end != i) return Unknown(i + 1);      // intermediates belong to no key
  return NormaliseCsi(bytes.substr(2, params_end - 2), bytes[i], i + 1);
}

// ESC O read: one letter names the key; some terminals put a modifier digit
// before it (ESC O 5 P).
Decoded DecodeSs3(std::string_view bytes) {
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
  if (i == bytes.size()) return i >= kLongestSequence ? Unknown(i) : NeedMore();
  if (!IsFinalByte(bytes[i])) return Unknown(i);
  unsigned modifier = 1;
  const auto [end, error] = std::from_chars(bytes.data() + 2, bytes.data() + i, modifier);
  if ((i > 2 && error != std::errc()) || modifier > kMostModifier) return Unknown(i + 1);
  return Lookup(std::string{'O', bytes[i]}, static_cast<int>(modifier), i + 1);
}

// ESC and a byte outside ASCII read: Alt with a character that no PC key
// gives with Alt. Its UTF-8 bytes are taken with it.
Decoded DecodeAltCharacter(std::string_view bytes) {
  const Utf8Char ch = DecodeUtf8(bytes.substr(1));
  if (ch.status == Utf8Char::Status::kIncomplete) return NeedMore();
  return Unknown(1 + ch.length);
}

constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::uint8_t kLetterRowScans[] = {16, 30, 44};

struct CharacterScan {
  char ch;
  std::uint8_t scan;
};
constexpr CharacterScan kAltPunctuation[] = {
    {'-', 130}, {'=', 131}, {'[', 26}, {']', 27}, {';', 39}, {'\'', 40},
    {'`', 41},  {'\\', 43}, {',', 51}, {'.', 52}, {'/', 53},
};
// Shifted characters and the key that types them unshifted.
constexpr std::string_view kShifted = "!@#$%^&*()_+{}:\"~|<>?";
constexpr std::string_view kUnshifted = "1234567890-=[];'`\\,./";

}  // namespace

std::optional<KeyPress> KeyForCharacter(char32_t ch) {
  if (ch == 0) return KeyPress::Extended(scan::kCtrlAt);
  if (ch == 127) return KeyPress::Plain(key::kBackspace);
  std::optional<std::uint8_t> code = UnicodeToCp437(ch);
  if (!code) return std::nullopt;
  return KeyPress::Plain(*code);
}

std::optional<KeyPress> AltKeyFor(std::uint8_t ch) {
  switch (ch) {
    case ' ': return Plain(key::kSpace);
    case '\r': return Ext(28);   // Alt+Enter
    case '\t': return Ext(165);  // Alt+Tab
    case '\b':
    case 127: return Ext(14);    // Alt+Backspace
  }
  ch = static_cast<std::uint8_t>(AsciiLower(static_cast<char>(ch)));
  if (const std::size_t at = kShifted.find(static_cast<char>(ch)); at != std::string_view::npos) {
    ch = static_cast<std::uint8_t>(kUnshifted[at]);
  }
  for (std::size_t row = 0; row < std::size(kLetterRows); ++row) {
    const std::size_t at = kLetterRows[row].find(static_cast<char>(ch));
    if (at != std::string_view::npos) return Ext(static_cast<std::uint8_t>(kLetterRowScans[row] + at));
  }
  if (ch >= '1' && ch <= '9') return Ext(static_cast<std::uint8_t>(scan::kAlt1 + ch - '1'));
  if (ch == '0') return Ext(scan::kAlt0);
  for (const CharacterScan& p : kAltPunctuation) {
    if (p.ch == static_cast<char>(ch)) return Ext(p.scan);
  }
  return std::nullopt;
}

// Nothing but ESC read yet.
Decoded DecodeEscapeSequence(std::string_view bytes) {
  if (bytes.size() < 2) return NeedMore();
  const auto next = static_cast<std::uint8_t>(bytes[1]);
  if (next == key::kEsc) return Key(Plain(key::kEsc), 1);
  if (next == '[') return DecodeCsi(bytes);
  if (next == 'O') return DecodeSs3(bytes);
  if (next >= 0x80) return DecodeAltCharacter(bytes);
  const std::optional<KeyPress> alt = AltKeyFor(next);
  return alt ? Key(*alt, 2) : Unknown(2);
}

KeyPress SequenceCutShort(std::string_view bytes) {
  if (bytes.size() == 1) return Plain(key::kEsc);
  if (bytes.size() == 2 && (bytes[1] == 'O' || bytes[1] == '[')) return *AltKeyFor(static_cast<std::uint8_t>(bytes[1]));
  return kUnknownKey;
}

KeyPress ReadEscapeSequence(ByteSource& source, int wait_ms) {
  std::string bytes(1, kEscape);
  for (;;) {
    const Decoded decoded = DecodeEscapeSequence(bytes);
    if (decoded.status != Decoded::Status::kNeedMore) {
      // Bytes arrive one at a time, so at most the last one lies beyond.
      if (decoded.length < bytes.size()) source.PutBack(static_cast<std::uint8_t>(bytes.back()));
      return decoded.status == Decoded::Status::kUnknown ? kUnknownKey : decoded.key;
    }
    std::optional<std::uint8_t> next = source.Next(wait_ms);
    if (!next) return SequenceCutShort(bytes);
    bytes.push_back(static_cast<char>(*next));
  }
}

KeyPress ReadCharacterKey(ByteSource& source, std::uint8_t lead, int wait_ms) {
  std::string bytes(1, static_cast<char>(lead));
  for (;;) {
    const Utf8Char ch = DecodeUtf8(bytes);
    if (ch.status == Utf8Char::Status::kChar) return KeyForCharacter(ch.ch).value_or(kUnknownKey);
    if (ch.status == Utf8Char::Status::kInvalid) {
      if (ch.length < bytes.size()) source.PutBack(static_cast<std::uint8_t>(bytes.back()));
      return kUnknownKey;
    }
    std::optional<std::uint8_t> next = source.Next(wait_ms);
    if (!next) return kUnknownKey;
    bytes.push_back(static_cast<char>(*next));
  }
}

KeyPress ReadTerminalKey(ByteSource& source, std::uint8_t first, int wait_ms) {
  if (first == key::kEsc) return ReadEscapeSequence(source, wait_ms);
  if (first >= 0x80) return ReadCharacterKey(source, first, wait_ms);
  return KeyForCharacter(first).value_or(kUnknownKey);
}

std::string EncodeKey(KeyPress key) {
  if (!key.extended()) {
    switch (key.code) {
      case key::kEnter:
        return "\r";
      case key::kBackspace:
        return "\x7f";
    }
    if (key.code < 128) return std::string(1, static_cast<char>(key.code));
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(key.code));
    return utf8;
  }
  if (key.scan == scan::kCtrlAt) return std::string(1, '\0');
  for (const SequenceKey& row : kSequences) {
    if (row.key.alone == key) return kEscape + std::string(row.after_escape);
  }
  // Alt with a letter, a digit or a punctuation key: ESC and the key.
  for (int ch = '!'; ch <= '~'; ++ch) {
    if ((ch >= 'A' && ch <= 'Z') || ch == '[') continue;  // ESC [ begins a sequence
    if (kShifted.find(static_cast<char>(ch)) != std::string_view::npos) continue;
    if (AltKeyFor(static_cast<std::uint8_t>(ch)) == key) return std::string{kEscape, static_cast<char>(ch)};
  }
  return {};
}

}  // namespace dovetrax
