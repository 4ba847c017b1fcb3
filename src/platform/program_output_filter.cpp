#include "platform/program_output_filter.h"

#include "platform/cp437.h"

namespace dovetrax {

namespace {

constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kCancel = 0x18;      // CAN and SUB abort a sequence
constexpr std::uint8_t kSubstitute = 0x1A;
constexpr std::uint8_t kEscapeByte = 0x1B;
constexpr std::uint8_t kDelete = 0x7F;

bool IsContinuation(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }
bool IsAbort(std::uint8_t b) { return b == kCancel || b == kSubstitute; }
bool IsC0(std::uint8_t b) { return b < 0x20; }

// The length of the UTF-8 character that `lead` starts; 0 for a byte that
// starts none (a stray continuation byte, an overlong or out-of-range lead).
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The leads whose second byte has a narrower range (no overlong forms, no
// surrogates, nothing past U+10FFFF).
bool SecondByteFits(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return IsContinuation(second);
  }
}

char32_t DecodeUtf8(const std::string& bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  char32_t ch = lead & (0x7F >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i) ch = (ch << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
  return ch;
}

}  // namespace

std::string ProgramOutputFilter::Feed(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::kText:
        Text(byte, out);
        break;
      case State::kEscape:
      case State::kEscapeCommand:
        Escape(byte, out);
        break;
      case State::kControlSequence:
        ControlSequence(byte, out);
        break;
      case State::kCommandString:
        CommandString(byte);
        break;
    }
  }
  return out;
}

std::string ProgramOutputFilter::Finish() {
  std::string out;
  FlushBrokenUtf8(out);
  state_ = State::kText;
  return out;
}

void ProgramOutputFilter::Text(std::uint8_t byte, std::string& out) {
  if (!utf8_.empty()) {
    Utf8(byte, out);
    return;
  }
  if (byte == kEscapeByte) {
    state_ = State::kEscape;
  } else if (IsC0(byte) || byte == kDelete) {
    Control(byte, out);
  } else if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
  } else if (std::size_t length = Utf8Length(byte)) {
    utf8_.assign(1, static_cast<char>(byte));
    utf8_need_ = length;
  } else {
    out.push_back(static_cast<char>(byte));  // not UTF-8: a code page 437 code
  }
}

// Inside a UTF-8 character.
void ProgramOutputFilter::Utf8(std::uint8_t byte, std::string& out) {
  const bool fits = utf8_.size() == 1 ? SecondByteFits(static_cast<std::uint8_t>(utf8_[0]), byte)
                                      : IsContinuation(byte);
  if (!fits) {
    FlushBrokenUtf8(out);
    Text(byte, out);
    return;
  }
  utf8_.push_back(static_cast<char>(byte));
  if (utf8_.size() == utf8_need_) EndUtf8(out);
}

// A character cut short: its bytes stand for themselves.
void ProgramOutputFilter::FlushBrokenUtf8(std::string& out) {
  out += utf8_;
  utf8_.clear();
}

void ProgramOutputFilter::EndUtf8(std::string& out) {
  const char32_t ch = DecodeUtf8(utf8_);
  utf8_.clear();
  if (ch < 0xA0) return;  // a C1 control code
  std::optional<std::uint8_t> code = UnicodeToCp437(ch);
  out.push_back(code ? static_cast<char>(*code) : '?');
}

// ESC read, or ESC and intermediate bytes: a final byte ends the command.
void ProgramOutputFilter::Escape(std::uint8_t byte, std::string& out) {
  if (byte == kEscapeByte) {
    state_ = State::kEscape;
  } else if (IsAbort(byte)) {
    state_ = State::kText;
  } else if (IsC0(byte)) {
    Control(byte, out);
  } else if (byte >= 0x20 && byte <= 0x2F) {
    state_ = State::kEscapeCommand;
  } else if (state_ == State::kEscape && byte == '[') {
    state_ = State::kControlSequence;
  } else if (state_ == State::kEscape &&
             (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_')) {
    state_ = State::kCommandString;
  } else if (byte < kDelete) {
    state_ = State::kText;
  } else if (byte > kDelete) {
    state_ = State::kText;
    Text(byte, out);
  }
}

// ESC [ and any parameter or intermediate bytes read.
void ProgramOutputFilter::ControlSequence(std::uint8_t byte, std::string& out) {
  if (byte == kEscapeByte) {
    state_ = State::kEscape;
  } else if (IsAbort(byte)) {
    state_ = State::kText;
  } else if (IsC0(byte)) {
    Control(byte, out);  // a terminal obeys controls in the middle of a sequence
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kText;
  } else if (byte > kDelete) {
    state_ = State::kText;
    Text(byte, out);
  }
}

// Inside a command string (a window title and the like): everything up to
// BEL is dropped. ESC ends it as it ends any sequence, so the terminator
// ESC \ is an escape command of its own.
void ProgramOutputFilter::CommandString(std::uint8_t byte) {
  if (byte == kBell || IsAbort(byte)) {
    state_ = State::kText;
  } else if (byte == kEscapeByte) {
    state_ = State::kEscape;
  }
}

void ProgramOutputFilter::Control(std::uint8_t byte, std::string& out) {
  switch (byte) {
    case kCarriageReturn:
    case kLineFeed:
    case kBackspace:
    case kTab:
    case kBell:
      out.push_back(static_cast<char>(byte));
      break;
    default:
      break;  // a terminal shows nothing for the other controls
  }
}

}  // namespace dovetrax
