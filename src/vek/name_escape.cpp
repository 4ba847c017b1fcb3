// Percent escaping of recorded file names; see name_escape.h.
#include "vek/name_escape.h"

namespace dovetrax::vek {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool StandsForItself(unsigned char c) { return c >= '!' && c <= '~' && c != '%'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Escape(std::string_view name, bool keep_blanks) {
  std::string escaped;
  escaped.reserve(name.size());
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (StandsForItself(c) || (keep_blanks && c == ' ')) {
      escaped.push_back(ch);
    } else {
      escaped.push_back('%');
      escaped.push_back(kHexDigits[c >> 4]);
      escaped.push_back(kHexDigits[c & 15]);
    }
  }
  return escaped;
}

}  // namespace

std::string EscapeName(std::string_view name) { return Escape(name, false); }

std::string PrintableName(std::string_view name) { return Escape(name, true); }

std::optional<std::string> UnescapeName(std::string_view escaped) {
  std::string name;
  name.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '%') {
      name.push_back(escaped[i]);
      continue;
    }
    if (i + 2 >= escaped.size()) return std::nullopt;
    const int high = HexValue(escaped[i + 1]);
    const int low = HexValue(escaped[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return name;
}

}  // namespace dovetrax::vek
