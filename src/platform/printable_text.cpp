// Escaping outside text for standard error; see printable_text.h.
#include "platform/printable_text.h"

#include "platform/utf8.h"

namespace dovetrax {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

// Appends the printable form of `text` and returns how many of its bytes
// were taken: all of them unless `hold_cut` keeps a character cut short at
// the end for the next piece. `keep_layout` lets line feeds and tabs
// through.
std::size_t AppendPrintable(std::string& out, std::string_view text, bool keep_layout, bool hold_cut) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    const Utf8Char next = DecodeUtf8(rest);
    if (next.status == Utf8Char::Status::kIncomplete && hold_cut) return at;
    if (next.status != Utf8Char::Status::kChar) {
      for (std::size_t i = 0; i < next.length; ++i) AppendEscaped(out, static_cast<unsigned char>(rest[i]));
    } else if (keep_layout && (next.ch == '\n' || next.ch == '\t')) {
      out += static_cast<char>(next.ch);
    } else if (IsControl(next.ch)) {
      for (std::size_t i = 0; i < next.length; ++i) AppendEscaped(out, static_cast<unsigned char>(rest[i]));
    } else {
      out.append(rest.substr(0, next.length));
    }
    at += next.length;
  }
  return at;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintable(out, text, false, false);
  return out;
}

std::string PrintableStream::Take(std::string_view piece) {
  held_.append(piece);
  std::string out;
  std::string_view text = held_;
  std::string kept;
  // A CR at the very end may be the first half of a CR LF.
  const bool cr_at_end = !text.empty() && text.back() == '\r';
  if (cr_at_end) text.remove_suffix(1);
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  const std::size_t taken = AppendPrintable(out, plain, true, true);
  kept = plain.substr(taken);
  if (cr_at_end) kept += '\r';
  held_ = std::move(kept);
  return out;
}

std::string PrintableStream::Finish() {
  std::string out;
  AppendPrintable(out, held_, true, false);
  held_.clear();
  return out;
}

}  // namespace dovetrax
