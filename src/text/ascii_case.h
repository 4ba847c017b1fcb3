// Letter case of A..Z and a..z alone, the one case rule of the program: DOS
// names, mail field names, key letters and hex digits. Other bytes (code
// page 437 letters among them) are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace dovetrax {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with A..Z turned into a..z.
inline std::string AsciiLowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiLower(c);
  return result;
}

}  // namespace dovetrax
