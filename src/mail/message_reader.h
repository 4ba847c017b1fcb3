// Saved mail read as what it carries: a saved message (.eml), a Maildir
// file or a whole mailbox ("From " lines) gives the bodies of its text parts
// and attachments, decoded from quoted-printable or base64, and the part
// reader's rules then apply to those. The messages are parsed by GMime.
// Whether a file is a message is told from its first bytes alone, so a
// plain part file costs nothing more to read.
#pragma once

#include <cstddef>
#include <string_view>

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

// Writes the decoded body of every text part and attachment of the
// messages in the file open as `in` (from its start) to the file open as
// `out`, one after the other, each ending in a line end; HTML bodies are
// passed over, format=flowed text is joined back into its lines. False when
// writing failed. Neither descriptor is closed.
bool WriteMessageTexts(int in, MessageKind kind, int out);

}  // namespace dovetrax
