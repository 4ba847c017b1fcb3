#include "mail/plain_message.h"

#include <array>
#include <string>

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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A parameter name as mail writes it; a "*" (a parameter continued or
// given in a charset) is not among these.
bool IsNameByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'; }
// Printable ASCII but the blank and the specials of a structured field.
bool IsTokenByte(char c) {
  return c > ' ' && c < '\x7F' && std::string_view("()<>@,;:\\\"/[]?=").find(c) == std::string_view::npos;
}
// Printable ASCII and blanks, but the quote and the backslash.
bool IsQuotedByte(char c) { return c == ' ' || c == '\t' || (c > ' ' && c < '\x7F' && c != '"' && c != '\\'); }

// Reads a structured field's value from its start.
class ValueCursor {
 public:
  explicit ValueCursor(std::string_view value) : rest_(value) {}
  bool AtEnd() const { return rest_.empty(); }
  void SkipBlanks() { Run(IsBlank); }
  bool Take(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  // The bytes up to the first that does not fit.
  std::string_view Run(bool (*fits)(char)) {
    std::size_t size = 0;
    while (size < rest_.size() && fits(rest_[size])) ++size;
    const std::string_view run = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return run;
  }

 private:
  std::string_view rest_;
};

// Whether a Content-Type value (in lower case) is text/plain in the plain
// form, "; name=value" parameters after the type, each value a token or a
// quoted string, and none of them asks for more than the bytes as they
// are. The parser reads further forms (comments, encoded words, "name*"
// parameters, a NUL that ends the value for it, bytes it drops), and what
// it makes of them may be format=flowed: a value in any other form is left
// to it.
bool IsPlainText(std::string_view lower) {
  ValueCursor at(lower);
  at.SkipBlanks();
  if (at.Run(IsTokenByte) != "text" || !at.Take('/') || at.Run(IsTokenByte) != "plain") return false;
  while (true) {
    at.SkipBlanks();
    if (at.AtEnd()) return true;
    if (!at.Take(';')) return false;
    at.SkipBlanks();
    if (at.AtEnd()) return true;  // a ";" at the end
    const std::string_view name = at.Run(IsNameByte);
    at.SkipBlanks();
    if (name.empty() || !at.Take('=')) return false;
    at.SkipBlanks();
    std::string_view value;
    if (at.Take('"')) {
      value = at.Run(IsQuotedByte);
      if (!at.Take('"') || value.find("=?") != std::string_view::npos) return false;
      value = Trimmed(value);
    } else {
      value = at.Run(IsTokenByte);
      if (value.empty()) return false;
    }
    if (name == "format" && value == "flowed") return false;
    if (name == "charset" && !KeepsAscii(value)) return false;
  }
}

}  // namespace

bool FieldKeepsMessageAsItLies(std::string_view name, std::string_view value) {
  const std::string lower_name = AsciiLowered(name);
  if (lower_name != "content-type" && lower_name != "content-transfer-encoding") return true;
  const std::string lower = AsciiLowered(value);
  if (lower_name == "content-transfer-encoding") {
    const std::string_view token = FirstToken(lower);
    for (const std::string_view identity : kIdentityEncodings) {
      if (token == identity) return true;
    }
    return false;
  }
  return IsPlainText(lower);
}

}  // namespace dovetrax
