// One part file as a mail message, built by GMime in the mail module
// (mime_calls.h): the header fields a mail client threads and a filter rule
// sorts by, and the part file as the body, with LF line ends, as sendmail
// takes a message on its input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovetrax {

struct PartMessageFields {
  std::string from;             // empty: none, sendmail puts it
  std::vector<std::string> to;  // the addresses, each checked already
  std::string subject;          // "NAME part i of N"; UTF-8 is encoded
  std::string set;              // X-Dovetrax-Set: "CHECKSUM TOTAL NAME"
  std::string replies_to;       // Message-ID of the first part sent, without <>; empty: none
};

struct PartMessage {
  std::string text;        // the whole message
  std::string message_id;  // without <>
};

// The message of `body` (a part file's bytes, any line ends): From, To,
// Subject, Date, a fresh Message-ID, In-Reply-To and References naming
// `replies_to`, X-Dovetrax-Set, MIME-Version, and a text/plain body in
// us-ascii, 7bit (a body with other bytes, from a file name, is declared
// 8bit, in UTF-8 when it is UTF-8). Header text beyond ASCII is RFC 2047
// encoded; a name that is not UTF-8 is taken as ISO-8859-1. None when the
// mail module cannot be had (MimeModuleProblem of mime_module.h says why).
std::optional<PartMessage> BuildPartMessage(const PartMessageFields& fields, std::string_view body);

}  // namespace dovetrax
