/*
 * Refuses an address that is not a single plain word, and writes addresses so that they fit on one
 * line. The rules are tried in order and the first one broken gives the reason, which quotes the
 * address in its shown form.
 */
#include "cli/address_check.h"

#include <algorithm>
#include <cstdio>

namespace dovetrax {

namespace {

bool IsControl(char c) {
  // Where char is signed, a byte from 0x80 up would be negative and count as below 0x20; the cast
  // keeps such bytes out of the controls.
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

}  // namespace

// A backslash is doubled so that a real one followed by n, shown as \\n, differs from a line end,
// shown as \n.
std::string ShownAddress(const std::string& address) {
  std::string shown;
  for (const char c : address) {
    if (c == '\n') shown += "\\n";
    else if (c == '\r') shown += "\\r";
    else if (c == '\t') shown += "\\t";
    else if (c == '\\') shown += "\\\\";
    else if (IsControl(c)) {
      // Room for a backslash, x, two hexadecimal digits and the ending zero, as in \x1B.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      shown += code;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::optional<std::string> AddressFault(const std::string& address) {
  std::string shown = "\"";
  shown += ShownAddress(address);
  shown += '"';
  if (address.empty()) return "an address is empty";
  if (address.find_first_of("\r\n") != std::string::npos) return "an address holds a line end: " + shown;
  if (address.find_first_of(" \t") != std::string::npos) return "an address holds a blank: " + shown;
  // Line ends and tabs are control characters too; they are tested earlier to get a reason of
  // their own.
  if (std::any_of(address.begin(), address.end(), IsControl)) return "an address holds a control character: " + shown;
  if (address.front() == '-') return "an address begins with '-': " + shown;
  return std::nullopt;
}

}  // namespace dovetrax
