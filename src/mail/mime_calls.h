// The calls of the mail module: the code that needs GMime or libxml2 (the
// parser of messages that ask for decoding, HTML read as text, a part file
// built as a message) is a module of its own, dovetrax-mime.so, which the
// program loads only when a file needs it (mime_module.h), so that a plain
// part file or message maps none of those libraries. The module and the
// program are built together; `version` tells one built for other calls.
#pragma once

#include <cstddef>
#include <string_view>

#include "mail/message_reader.h"
#include "mail/part_message.h"

namespace dovetrax {

struct MimeCalls {
  int version;
  // The messages of the file open as `source` (within the limits), parsed,
  // their texts written to `out` (message_reader.h); `html` tells whether
  // an HTML text was read.
  bool (*write_parsed_texts)(int source, MessageKind kind, int out, bool& html);
  // HTML from `in` as text to `out` (html_text.h).
  bool (*write_html_as_text)(int in, std::string_view charset, int out);
  // The message of a part file (part_message.h).
  PartMessage (*build_part_message)(const PartMessageFields& fields, std::string_view body);
};

inline constexpr int kMimeCallsVersion = 1;
inline constexpr std::string_view kMimeModuleFile = "dovetrax-mime.so";
// The one symbol the module exports: a function giving its calls.
inline constexpr const char* kMimeCallsSymbol = "dovetrax_mime_calls";
using MimeCallsEntry = const MimeCalls* (*)();

}  // namespace dovetrax
