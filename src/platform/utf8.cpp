#include "platform/utf8.h"

#include <optional>

#include "platform/cp437.h"

namespace dovetrax {

namespace {

bool IsContinuation(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// The length of the character that `lead` begins; 0 for a byte that begins
// none (a continuation byte, C0 and C1, which could only begin an overlong
// form, and F5..FF, past U+10FFFF).
std::size_t LengthOfLead(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Four leads allow a narrower second byte: E0 and F0 would otherwise start
// overlong forms, ED surrogates, F4 codes past U+10FFFF.
bool SecondByteFits(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return IsContinuation(second);
  }
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const std::size_t length = LengthOfLead(lead);
  if (length == 0) return {Utf8Char::Status::kInvalid, 0, 1};
  if (length == 1) return {Utf8Char::Status::kChar, lead, 1};
  char32_t ch = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Utf8Char::Status::kIncomplete, 0, i};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    const bool fits = i == 1 ? SecondByteFits(lead, next) : IsContinuation(next);
    if (!fits) return {Utf8Char::Status::kInvalid, 0, i};
    ch = (ch << 6) | (next & 0x3F);
  }
  return {Utf8Char::Status::kChar, ch, length};
}

std::uint8_t Cp437Glyph(char32_t ch) {
  const std::optional<std::uint8_t> code = UnicodeToCp437(ch);
  return code ? *code : kReplacementGlyph;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string codes;
  codes.reserve(text.size());
  while (!text.empty()) {
    const Utf8Char next = DecodeUtf8(text);
    const bool whole = next.status == Utf8Char::Status::kChar;
    codes.push_back(static_cast<char>(whole ? Cp437Glyph(next.ch) : kReplacementGlyph));
    text.remove_prefix(next.length);
  }
  return codes;
}

}  // namespace dovetrax
