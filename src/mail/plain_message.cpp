#include "mail/plain_message.h"

#include <array>
#include <string>

#include "mail/header_parameter.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

// Encodings that leave the body's bytes as they are.
constexpr std::array<std::string_view, 3> kIdentityEncodings = {"7bit", "8bit", "binary"};

// Charsets whose text is ASCII where it is ASCII, so a part's lines read
// the same in them; a charset a family of which is named by its prefix.
constexpr std::array<std::string_view, 4> kAsciiCharsets = {"us-ascii", "ascii", "utf-8", "utf8"};
constexpr std::array<std::string_view, 2> kAsciiCharsetFamilies = {"iso-8859-", "windows-125"};

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  return text.substr(0, text.find_last_not_of(" \t\r\n") + 1);
}

// The value up to its first parameter or comment, trimmed.
std::string_view FirstToken(std::string_view lower) { return Trimmed(lower.substr(0, lower.find_first_of(";("))); }

bool KeepsAscii(std::string_view charset) {
  for (const std::string_view name : kAsciiCharsets) {
    if (charset == name) return true;
  }
  for (const std::string_view family : kAsciiCharsetFamilies) {
    if (charset.starts_with(family) && charset.size() > family.size()) return true;
  }
  return false;
}

}  // namespace

bool FieldKeepsMessageAsItLies(std::string_view name, std::string_view value) {
  const std::string lower_name = AsciiLowered(name);
  if (lower_name != "content-type" && lower_name != "content-transfer-encoding") return true;
  const std::string lower = AsciiLowered(value);
  const std::string_view token = FirstToken(lower);
  if (lower_name == "content-transfer-encoding") {
    for (const std::string_view identity : kIdentityEncodings) {
      if (token == identity) return true;
    }
    return false;
  }
  if (token != "text/plain") return false;
  if (ParameterOf(lower, lower, "format") == "flowed") return false;
  const std::string charset = ParameterOf(lower, lower, "charset");
  return charset.empty() || KeepsAscii(charset);
}

}  // namespace dovetrax
