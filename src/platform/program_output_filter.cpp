#include "platform/program_output_filter.h"

#include "platform/utf8.h"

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

bool IsAbort(std::uint8_t b) { return b == kCancel || b == kSubstitute; }
bool IsC0(std::uint8_t b) { return b < 0x20; }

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
  } else {
    Utf8(byte, out);
  }
}

// A byte of a character outside ASCII. A run that forms no character shows
// as the replacement glyph; the byte that broke it off is read afresh.
void ProgramOutputFilter::Utf8(std::uint8_t byte, std::string& out) {
  utf8_.push_back(static_cast<char>(byte));
  const Utf8Char decoded = DecodeUtf8(utf8_);
  if (decoded.status == Utf8Char::Status::kIncomplete) return;
  const std::string rest = utf8_.substr(decoded.length);
  utf8_.clear();
  if (decoded.status == Utf8Char::Status::kInvalid) {
    out.push_back(static_cast<char>(kReplacementGlyph));
  } else if (decoded.ch >= 0xA0) {  // below it, C1 control codes show nothing
    out.push_back(static_cast<char>(Cp437Glyph(decoded.ch)));
  }
  for (char c : rest) Text(static_cast<std::uint8_t>(c), out);
}

// A character cut short by the end of the output.
void ProgramOutputFilter::FlushBrokenUtf8(std::string& out) {
  if (!utf8_.empty()) out.push_back(static_cast<char>(kReplacementGlyph));
  utf8_.clear();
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
