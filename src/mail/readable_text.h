// A file's text in whatever form it holds it: gzip and UTF-16 or UTF-32 are
// undone (one inside the other too), saved mail is read as the texts its
// messages carry, an HTML page as the text it shows; a plain file is read
// as it is. Every form but the plain one and mail is decoded into a
// scratch file, in fixed buffers, so memory stays flat whatever the size;
// the texts of mail are parsed out on a thread of their own while they are
// read (text_feed.h), and lie in no file; mail that asks for no decoding
// (plain_message.h) is read as it lies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "mail/message_reader.h"

namespace dovetrax {

class TextFeed;

// What the parsing of mail tells only once it has ended.
struct MailParsed {
  bool html = false;  // a message's only text was HTML, and was read
  // Last, so that it goes first: its end waits for the thread that sets
  // `html`.
  std::shared_ptr<TextFeed> feed;
};

struct ReadableText {
  // A scratch file holding the text, at its start, or for mail the pipe it
  // comes through; -1 when the file is to be read as it is (plain, mail
  // that asks for no decoding, or a form that is not read).
  int fd = -1;
  // The forms the text was found in, outermost first, joined by ", "
  // ("gzip", "gzip, UTF-16", "HTML"); mail that is plain text adds none.
  // For mail read through a pipe, "HTML" is known only at the end: see
  // FormsFound().
  std::string forms;
  bool unreadable = false;  // the innermost form is one that is not read
  bool damaged = false;     // a form ended before its end (a gzip file cut short)
  MessageNotes mail;        // what the mail reader came upon (html: see FormsFound)
  // Set when the text needs the mail module (mail that asks for decoding,
  // HTML) and it cannot be had: why, naming the module. The file is then
  // to be read as it is, and its text is not what it carries.
  std::string missing_module;
  // Set when fd is the pipe of mail being parsed; its reader, once done
  // with fd, waits for it with Settle().
  std::shared_ptr<MailParsed> parsing;

  // Waits for the parsing of mail to end (fd must be read to its end or
  // closed); then `forms` and `mail` hold all that it found.
  void Settle();
};

// `in`: the file, open for reading at its start (it stays open, and its
// offset is moved); `start`: its first bytes, up to kMessageSniffBytes.
// When a decoded text cannot be written (no room for a scratch file) the
// file is read as it is.
ReadableText DecodeText(int in, std::string_view start);

}  // namespace dovetrax
