#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace dovetrax {

namespace {

constexpr char kEscape = '\x1b';
// Longer than any key sequence; a run this long is noise, not a key.
constexpr std::size_t kLongestSequence = 32;

constexpr KeyPress Ext(std::uint8_t scan_code) { return KeyPress::Extended(scan_code); }

struct SequenceKey {
  std::string_view after_escape;  // the bytes that follow ESC
  KeyPress key;
};

// Sequences with their keys. The first row of a key is the one EncodeKey
// sends (xterm's normal mode); later rows are other terminals' spellings.
constexpr SequenceKey kSequences[] = {
    {"[A", Ext(scan::kUp)},        {"[B", Ext(scan::kDown)},
    {"[C", Ext(scan::kRight)},     {"[D", Ext(scan::kLeft)},
    {"[H", Ext(scan::kHome)},      {"[F", Ext(scan::kEnd)},
    {"[2~", Ext(scan::kIns)},      {"[3~", Ext(scan::kDel)},
    {"[5~", Ext(scan::kPgUp)},     {"[6~", Ext(scan::kPgDn)},
    {"OP", Ext(scan::kF1)},        {"OQ", Ext(scan::FunctionKey(2))},
    {"OR", Ext(scan::FunctionKey(3))},   {"OS", Ext(scan::FunctionKey(4))},
    {"[15~", Ext(scan::FunctionKey(5))}, {"[17~", Ext(scan::FunctionKey(6))},
    {"[18~", Ext(scan::FunctionKey(7))}, {"[19~", Ext(scan::FunctionKey(8))},
    {"[20~", Ext(scan::FunctionKey(9))}, {"[21~", Ext(scan::kF10)},
    {"[Z", Ext(scan::kShiftTab)},
    // Cursor keys in application mode, and keypad Enter.
    {"OA", Ext(scan::kUp)},        {"OB", Ext(scan::kDown)},
    {"OC", Ext(scan::kRight)},     {"OD", Ext(scan::kLeft)},
    {"OH", Ext(scan::kHome)},      {"OF", Ext(scan::kEnd)},
    {"OM", KeyPress::Plain(key::kEnter)},
    // VT220 and rxvt editing keys.
    {"[1~", Ext(scan::kHome)},     {"[4~", Ext(scan::kEnd)},
    {"[7~", Ext(scan::kHome)},     {"[8~", Ext(scan::kEnd)},
    // rxvt and older xterm F1..F4.
    {"[11~", Ext(scan::kF1)},      {"[12~", Ext(scan::FunctionKey(2))},
    {"[13~", Ext(scan::FunctionKey(3))}, {"[14~", Ext(scan::FunctionKey(4))},
    // The Linux console's F1..F5.
    {"[[A", Ext(scan::kF1)},       {"[[B", Ext(scan::FunctionKey(2))},
    {"[[C", Ext(scan::FunctionKey(3))},  {"[[D", Ext(scan::FunctionKey(4))},
    {"[[E", Ext(scan::FunctionKey(5))},
    // F1..F4 with a modifier (ESC [ 1 ; 2 P) once the modifier is dropped.
    {"[P", Ext(scan::kF1)},        {"[Q", Ext(scan::FunctionKey(2))},
    {"[R", Ext(scan::FunctionKey(3))},   {"[S", Ext(scan::FunctionKey(4))},
};

Decoded Key(KeyPress key, std::size_t length) { return {Decoded::Status::kKey, key, length}; }
Decoded Unknown(std::size_t length) { return {Decoded::Status::kUnknown, {}, length}; }
Decoded NeedMore() { return {}; }

// A sequence whose bytes after ESC, modifiers removed, are `normal`.
Decoded Lookup(std::string_view normal, std::size_t length) {
  for (const SequenceKey& row : kSequences) {
    if (row.after_escape == normal) return Key(row.key, length);
  }
  return Unknown(length);
}

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// ESC [ [ read: the Linux console's function keys take one letter more.
Decoded DecodeConsoleFunctionKey(std::string_view bytes) {
  if (bytes.size() < 4) return NeedMore();
  return Lookup(bytes.substr(1, 3), 4);
}

// ESC [ and the complete sequence read: `params` are its parameter bytes,
// `final` the byte that ends it. A modifier (";5" of ESC [ 1 ; 5 A) and the
// "1" that only carries it are dropped, so Ctrl+Up is Up.
Decoded NormaliseCsi(std::string_view params, char final, std::size_t length) {
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return Unknown(length);
  std::string_view first = params.substr(0, params.find(';'));
  std::string normal = "[";
  if (final == '~') {
    normal += first;
  } else if (!first.empty() && first != "1") {
    return Unknown(length);
  }
  normal += final;
  return Lookup(normal, length);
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
  return Lookup(std::string{'O', bytes[i]}, i + 1);
}

}  // namespace

std::optional<KeyPress> KeyForCharacter(char32_t ch) {
  if (ch == 0) return KeyPress::Extended(scan::kCtrlAt);
  if (ch == 127) return KeyPress::Plain(key::kBackspace);
  std::optional<std::uint8_t> code = UnicodeToCp437(ch);
  if (!code) return std::nullopt;
  return KeyPress::Plain(*code);
}

// Nothing but ESC read yet.
Decoded DecodeEscapeSequence(std::string_view bytes) {
  if (bytes.size() < 2) return NeedMore();
  switch (bytes[1]) {
    case '[':
      return DecodeCsi(bytes);
    case 'O':
      return DecodeSs3(bytes);
    default:
      return Key(KeyPress::Plain(key::kEsc), 1);
  }
}

std::optional<KeyPress> ReadEscapeSequence(ByteSource& source, int wait_ms) {
  std::string bytes(1, kEscape);
  for (;;) {
    const Decoded decoded = DecodeEscapeSequence(bytes);
    if (decoded.status != Decoded::Status::kNeedMore) {
      // Bytes arrive one at a time, so at most the last one lies beyond.
      if (decoded.length < bytes.size()) source.PutBack(static_cast<std::uint8_t>(bytes.back()));
      if (decoded.status == Decoded::Status::kUnknown) return std::nullopt;
      return decoded.key;
    }
    std::optional<std::uint8_t> next = source.Next(wait_ms);
    if (!next) {
      if (bytes.size() == 1) return KeyPress::Plain(key::kEsc);
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(*next));
  }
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
    if (row.key == key) return kEscape + std::string(row.after_escape);
  }
  return {};
}

}  // namespace dovetrax
