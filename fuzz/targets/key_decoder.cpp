// The key decoder over any bytes after ESC: a decision, once the bytes
// make one, does not change with more bytes and needs at most one byte
// past its sequence; the reading loop over a scripted source agrees with
// the decoder and gives back only the byte it read last; no sequence is
// buffered without end. Every key that has a sequence decodes back to
// itself.
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/key_decoder.h"
#include "platform/utf8.h"

namespace dovetrax::fuzz {

namespace {

constexpr char kEscape = '\x1b';
// Longer than any key sequence: the decoder decides by then.
constexpr std::size_t kLongestUndecided = 32;
constexpr int kWaitMs = 25;

// The shortest prefix of `bytes` that decides, with its decision; the whole
// of `bytes` and kNeedMore when none does.
struct FirstDecision {
  Decoded decoded;
  std::size_t read = 0;  // the bytes it took to decide
};

FirstDecision Decide(std::string_view bytes) {
  for (std::size_t read = 1; read <= bytes.size(); ++read) {
    const Decoded decoded = DecodeEscapeSequence(bytes.substr(0, read));
    if (decoded.status != Decoded::Status::kNeedMore) return {decoded, read};
  }
  return {Decoded{}, bytes.size()};
}

void CheckDecisions(std::string_view bytes) {
  const FirstDecision first = Decide(bytes);
  if (first.decoded.status == Decoded::Status::kNeedMore) {
    FUZZ_CHECK(bytes.size() < kLongestUndecided);
    return;
  }
  FUZZ_CHECK(first.decoded.length >= 1 && first.decoded.length <= first.read);
  FUZZ_CHECK(first.read - first.decoded.length <= 1);
  // A run that reaches the length bound is cut there only when it arrives
  // byte by byte, as the terminal input reads it; given whole, its final
  // byte still ends it.
  if (first.read < kLongestUndecided) FUZZ_CHECK(DecodeEscapeSequence(bytes) == first.decoded);
  if (first.decoded.status == Decoded::Status::kUnknown || !first.decoded.key.extended()) return;
  // A key sent back as a sequence of its own decodes to itself (Ctrl+@,
  // which a reported character can give, is sent as the NUL byte).
  const std::string again = EncodeKey(first.decoded.key);
  if (!again.empty() && again[0] == kEscape) {
    const Decoded whole{Decoded::Status::kKey, first.decoded.key, again.size()};
    FUZZ_CHECK(DecodeEscapeSequence(again) == whole);
  }
}

// Bytes from a script that goes silent after its end, recording how it is
// used.
class ScriptedSource : public ByteSource {
 public:
  explicit ScriptedSource(std::string_view script) : script_(script) {}

  std::optional<std::uint8_t> Next(int wait_ms) override {
    FUZZ_CHECK(wait_ms == kWaitMs);
    FUZZ_CHECK(!silent_);  // no byte is asked for after a time-out
    last_given_back_ = false;
    if (position_ == script_.size()) {
      silent_ = true;
      return std::nullopt;
    }
    return static_cast<std::uint8_t>(script_[position_++]);
  }
  void PutBack(std::uint8_t byte) override {
    FUZZ_CHECK(!last_given_back_ && !silent_ && position_ > 0);
    FUZZ_CHECK(byte == static_cast<std::uint8_t>(script_[position_ - 1]));
    last_given_back_ = true;
    --position_;
  }
  std::size_t taken() const { return position_; }

 private:
  std::string_view script_;
  std::size_t position_ = 0;
  bool silent_ = false;
  bool last_given_back_ = false;
};

// ESC has been read and the bytes after it are `script`, then silence.
void CheckReading(std::string_view script) {
  ScriptedSource source(script);
  const KeyPress key = ReadEscapeSequence(source, kWaitMs);
  const std::string bytes = kEscape + std::string(script);
  const FirstDecision first = Decide(bytes);
  switch (first.decoded.status) {
    case Decoded::Status::kKey:
      FUZZ_CHECK(key == first.decoded.key);
      FUZZ_CHECK(source.taken() == first.decoded.length - 1);
      break;
    case Decoded::Status::kUnknown:
      FUZZ_CHECK(key == kUnknownKey);
      FUZZ_CHECK(source.taken() == first.decoded.length - 1);
      break;
    case Decoded::Status::kNeedMore:
      // The silence ends the sequence, which is swallowed whole.
      FUZZ_CHECK(key == SequenceCutShort(bytes));
      FUZZ_CHECK(source.taken() == script.size());
      break;
  }
}

// The one character that `bytes` is; nothing when it is not exactly one.
std::optional<char32_t> OneUtf8Character(std::string_view bytes) {
  const Utf8Char ch = DecodeUtf8(bytes);
  if (ch.status != Utf8Char::Status::kChar || ch.length != bytes.size()) return std::nullopt;
  return ch.ch;
}

void CheckEncoding(KeyPress key) {
  const std::string bytes = EncodeKey(key);
  if (key.extended()) {
    if (bytes.empty()) return;
    if (key.scan == scan::kCtrlAt) {
      FUZZ_CHECK(bytes == std::string(1, '\0'));
      return;
    }
    FUZZ_CHECK(bytes[0] == kEscape);
    FUZZ_CHECK(DecodeEscapeSequence(bytes) == (Decoded{Decoded::Status::kKey, key, bytes.size()}));
    ScriptedSource source(std::string_view(bytes).substr(1));
    FUZZ_CHECK(ReadEscapeSequence(source, kWaitMs) == key);
    return;
  }
  if (key.code == key::kEnter) {
    FUZZ_CHECK(bytes == "\r");
  } else if (key.code == key::kBackspace) {
    FUZZ_CHECK(bytes == "\x7f");
  } else if (key.code < 128) {
    FUZZ_CHECK(bytes == std::string(1, static_cast<char>(key.code)));
  } else {
    const std::optional<char32_t> ch = OneUtf8Character(bytes);
    FUZZ_CHECK(ch.has_value());
    FUZZ_CHECK(KeyForCharacter(*ch) == key);
  }
}

}  // namespace

void FuzzKeyDecoder(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  CheckDecisions(kEscape + std::string(script));
  CheckReading(script);
  if (size >= 2) CheckEncoding(data[0] != 0 ? KeyPress::Plain(data[0]) : KeyPress::Extended(data[1]));
}

}  // namespace dovetrax::fuzz
