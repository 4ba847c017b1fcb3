// Percent escaping of recorded file names; see name_escape.h.
#include "vek/name_escape.h"

namespace dovetrax::vek {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// '%' is left out because UnescapeName takes each one as the start of an escape.
bool StandsForItself(unsigned char c) { return c >= '!' && c <= '~' && c != '%'; }

// Lower-case digits are accepted too, although AppendEscaped writes only upper-case ones.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendEscaped(std::string& out, char ch) {
  // A negative char would make the shift below index outside kHexDigits; as unsigned, both halves
  // stay within 0..15, and a blank (0x20) gives "%20".
  const auto c = static_cast<unsigned char>(ch);
  out.push_back('%');
  out.push_back(kHexDigits[c >> 4]);
  out.push_back(kHexDigits[c & 15]);
}

// The length of the UTF-8 character at the start of `bytes` when it is a
// whole character in its shortest form and no control character; 0
// otherwise. C1 controls (U+0080..U+009F) are controls as much as C0 ones.
std::size_t PrintableCharacterLength(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // `bytes` must not be empty; the loop in PrintableName sees to that.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  std::size_t length = 0;
  char32_t ch = 0;
  char32_t least = 0;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    ch = (ch << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  const bool control = ch <= 0x9F;
  // `least` rejects overlong forms, as E0 80 80, which comes to 0 and not to 0x800 or more; the
  // upper limit rejects F4 90 80 80, which comes to 0x110000.
  if (ch < least || surrogate || ch > 0x10FFFF || control) return 0;
  return length;
}

}  // namespace

std::string EscapeName(std::string_view name) {
  std::string escaped;
  escaped.reserve(name.size());
  for (const char ch : name) {
    if (StandsForItself(static_cast<unsigned char>(ch))) {
      escaped.push_back(ch);
    } else {
      AppendEscaped(escaped, ch);
    }
  }
  return escaped;
}

std::string PrintableName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    std::size_t length = PrintableCharacterLength(name);
    if (length > 0) {
      shown.append(name.substr(0, length));
    } else {
      // Only one byte is consumed, so a bad lead byte cannot swallow a sound character after it.
      // The control C2 85 comes out as "%C2%85", its second byte failing as a lead on the next
      // round.
      length = 1;
      AppendEscaped(shown, name.front());
    }
    name.remove_prefix(length);
  }
  return shown;
}

std::optional<std::string> UnescapeName(std::string_view escaped) {
  std::string name;
  name.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '%') {
      name.push_back(escaped[i]);
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2 and is refused, "%41" has size 3 and
    // gives 'A'.
    if (i + 2 >= escaped.size()) return std::nullopt;
    const int high = HexValue(escaped[i + 1]);
    const int low = HexValue(escaped[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Any byte can come out here, '/' and control characters included, so the result still has to
    // be vetted before it serves as a file name.
    name.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return name;
}

}  // namespace dovetrax::vek
