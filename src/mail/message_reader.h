// Saved mail read as what it carries: a saved message (.eml), a Maildir
// file or a whole mailbox ("From " lines) gives the bodies of its text parts
// and attachments, decoded from quoted-printable or base64, and the part
// reader's rules then apply to those. The messages are parsed by GMime,
// HTML by libxml2, both in the mail module (mime_calls.h), loaded only for
// mail that asks for decoding.
// Whether a file is a message is told from its first bytes alone, so a
// plain part file costs nothing more to read.
#pragma once

#include <cstddef>
#include <string_view>

#include "mail/message_limits.h"

namespace dovetrax {

// How many of a file's first bytes LooksLikeMessage wants to see (fewer
// when the file is shorter).
inline constexpr std::size_t kMessageSniffBytes = 8192;

enum class MessageKind : unsigned char {
  kNone,     // a plain file, read as it is
  kMessage,  // one message: a header block, a blank line, the body
  kMailbox,  // messages each behind a "From " line
};

// What the first bytes of a file say it is. A message begins with a block
// of header fields ("Name: value" and continued lines) that holds at least
// one field every mail carries and ends in a blank line; a mailbox begins
// with "From ". A byte order mark before either is passed over.
MessageKind KindOfFile(std::string_view start);

// What reading the messages of a file came upon.
struct MessageNotes {
  PassedOver passed;  // what lay beyond the limits
  bool html = false;  // a message's only text was HTML, and was read
};

// Writes the decoded body of every text part and attachment of the
// messages in the file open as `in` (from its start) to the file open as
// `out`, one after the other, each ending in a line end. An HTML body is
// read as its text (html_text.h) when its message has no other text, and
// passed over otherwise; format=flowed text is joined back into its lines.
// What lies beyond the limits of message_limits.h is left out; `notes`
// tells of it. False when reading or writing failed, or the mail module
// cannot be had. Neither descriptor is closed.
bool WriteMessageTexts(int in, MessageKind kind, int out, MessageNotes* notes = nullptr);

// The same in two steps, so that the second can run while the texts are
// read. First the file open as `in` (from its start) is made ready for the
// parser: a file within the limits is parsed as it is, only its byte
// order mark passed over, and any other through a copy within them.
// `passed` tells what the copy leaves out. False when reading or the copy
// failed.
struct MessageSource {
  int fd = -1;        // `in` itself, at the offset to parse from, or the copy
  bool copy = false;  // fd is the copy: its closing is the caller's
  // Every message is within the limits and asks for no decoding
  // (plain_message.h): the file's text is the file as it lies, and a
  // reader may take it so instead of parsing it.
  bool as_it_lies = false;
};
bool PrepareMessages(int in, MessageKind kind, MessageSource& source, PassedOver& passed);
// Then the messages are parsed, by the mail module, and their texts
// written to `out`; `html` tells whether an HTML text was read. False when
// reading or writing failed, or the mail module cannot be had.
bool WriteMessageTextsOf(const MessageSource& source, MessageKind kind, int out, bool& html);

}  // namespace dovetrax
