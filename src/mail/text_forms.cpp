// Telling a file's form by its first bytes; see text_forms.h.
#include "mail/text_forms.h"

#include <array>

#include "mail/message_reader.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

struct Signature {
  std::string_view bytes;
  std::string_view name;
};

using namespace std::string_view_literals;

// Forms this reader does not read, by the bytes every file of them starts
// with.
constexpr std::array<Signature, 9> kUnreadable = {{
    {"BZh"sv, "bzip2"sv},
    {"\xFD\x37\x7A\x58\x5A\x00"sv, "xz"sv},
    {"\x28\xB5\x2F\xFD"sv, "zstd"sv},
    {"\x04\x22\x4D\x18"sv, "lz4"sv},
    {"PK\x03\x04"sv, "ZIP"sv},
    {"7z\xBC\xAF\x27\x1C"sv, "7-Zip"sv},
    {"%PDF-"sv, "PDF"sv},
    {"{\\rtf"sv, "RTF"sv},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "Office document"sv},
}};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (AsciiLower(text[i]) != word[i]) return false;
  }
  return true;
}

// An HTML page starts with its doctype or its html element, after blanks
// and line ends.
bool StartsHtml(std::string_view start) {
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  start.remove_prefix(first);
  return StartsWithWord(start, "<!doctype html") || StartsWithWord(start, "<html");
}

}  // namespace

SniffedForm SniffTextForm(std::string_view start) {
  if (start.starts_with("\x1F\x8B"sv)) return {TextForm::kGzip, "gzip"};
  if (start.starts_with("\xFF\xFE\x00\x00"sv)) return {TextForm::kUtf32LittleEndian, "UTF-32"};
  if (start.starts_with("\x00\x00\xFE\xFF"sv)) return {TextForm::kUtf32BigEndian, "UTF-32"};
  if (start.starts_with("\xFF\xFE"sv)) return {TextForm::kUtf16LittleEndian, "UTF-16"};
  if (start.starts_with("\xFE\xFF"sv)) return {TextForm::kUtf16BigEndian, "UTF-16"};
  for (const Signature& signature : kUnreadable) {
    if (!start.starts_with(signature.bytes)) continue;
    // bzip2 names its block size next, a digit from 1 to 9.
    if (signature.name == "bzip2" && (start.size() < 4 || start[3] < '1' || start[3] > '9')) continue;
    return {TextForm::kUnreadable, signature.name};
  }
  if (StartsHtml(start)) return {TextForm::kHtml, "HTML"};
  switch (KindOfFile(start)) {
    case MessageKind::kMessage:
      return {TextForm::kMessage, {}};
    case MessageKind::kMailbox:
      return {TextForm::kMailbox, {}};
    case MessageKind::kNone:
      break;
  }
  return {TextForm::kPlain, {}};
}

}  // namespace dovetrax
