// The mail module's side of each of its calls (mail/mime_calls.h), which
// the module's entry hands the program.
#pragma once

#include <string_view>

#include "mail/message_reader.h"
#include "mail/part_message.h"

namespace dovetrax::mime {

// The messages of the file open as `source` (a file within the limits,
// from its offset) parsed and their texts written to `out`; `html_read`
// tells whether an HTML text was read. False when reading or writing
// failed.
bool WriteParsedTexts(int source, MessageKind kind, int out, bool& html_read);

// HTML from `in` (from its offset) as text to `out` (html_text.h); false
// when reading or writing failed.
bool WriteHtmlAsText(int in, std::string_view charset, int out);

// The message of a part file (mail/part_message.h).
PartMessage BuildPartMessage(const PartMessageFields& fields, std::string_view body);

}  // namespace dovetrax::mime
