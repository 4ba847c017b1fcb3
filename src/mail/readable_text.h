// A file's text in whatever form it holds it: gzip and UTF-16 or UTF-32 are
// undone (one inside the other too), saved mail is read as the texts its
// messages carry, an HTML page as the text it shows; a plain file is read
// as it is. Every form but the plain one is decoded into a scratch file,
// in fixed buffers, so memory stays flat whatever the size.
#pragma once

#include <string>
#include <string_view>

#include "mail/message_reader.h"

namespace dovetrax {

struct ReadableText {
  // A scratch file holding the text, at its start; -1 when the file is to
  // be read as it is (plain, or a form that is not read).
  int fd = -1;
  // The forms the text was found in, outermost first, joined by ", "
  // ("gzip", "gzip, UTF-16", "HTML"); mail that is plain text adds none.
  std::string forms;
  bool unreadable = false;  // the innermost form is one that is not read
  bool damaged = false;     // a form ended before its end (a gzip file cut short)
  MessageNotes mail;        // what the mail reader came upon
};

// `in`: the file, open for reading at its start (it stays open, and its
// offset is moved); `start`: its first bytes, up to kMessageSniffBytes.
// When a decoded text cannot be written (no room for a scratch file) the
// file is read as it is.
ReadableText DecodeText(int in, std::string_view start);

}  // namespace dovetrax
