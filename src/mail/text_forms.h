// The forms a file can hold text in, told from its first bytes: as it is,
// saved mail, HTML, UTF-16 or UTF-32 behind a byte order mark, gzip; and
// forms this reader does not read (other compressors, archives, document
// formats), which are named when a file holds no part.
#pragma once

#include <cstdint>
#include <string_view>

namespace dovetrax {

enum class TextForm : std::uint8_t {
  kPlain,
  kMessage,  // a saved message or Maildir file
  kMailbox,  // messages behind "From " lines
  kHtml,     // an HTML page
  kGzip,
  kUtf16LittleEndian,  // behind FF FE
  kUtf16BigEndian,     // behind FE FF
  kUtf32LittleEndian,  // behind FF FE 00 00
  kUtf32BigEndian,     // behind 00 00 FE FF
  kUnreadable,         // a form that is not read; the file is read as it is
};

struct SniffedForm {
  TextForm form = TextForm::kPlain;
  // What the form is called in a message: "gzip", "UTF-16", "bzip2", ...;
  // empty for plain text and mail.
  std::string_view name;
};

// The form of a file whose first bytes (up to kMessageSniffBytes of them)
// are `start`.
SniffedForm SniffTextForm(std::string_view start);

}  // namespace dovetrax
