// The message reader: what a file is told from its first bytes, and the
// messages made ready for the parser, through a copy that leaves out what
// lies beyond the limits (message_limits.h) when they need one. The parser
// itself is in the mail module (mime/parsed_messages.cpp), loaded only for
// mail that asks for decoding.
#include "mail/message_reader.h"

#include <array>
#include <string>

#include "mail/header_field.h"
#include "mail/message_limits.h"
#include "mail/mime_module.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/scratch_file.h"
#include "text/ascii_case.h"

namespace dovetrax {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kMailboxStart = "From ";

// Fields that every saved message or news article carries at least one of.
constexpr std::array<std::string_view, 16> kMailFields = {
    "from",       "to",         "subject",      "date",        "message-id", "mime-version",
    "content-type", "received", "return-path",  "delivered-to", "reply-to",  "sender",
    "newsgroups", "path",       "in-reply-to",  "references"};

bool IsMailField(std::string_view name) {
  const std::string lower = AsciiLowered(name);
  for (const std::string_view field : kMailFields) {
    if (lower == field) return true;
  }
  return false;
}

bool StartsWithHeaderBlock(std::string_view start, bool cut) {
  bool fields = false;
  bool mail = false;
  while (true) {
    const std::size_t end = start.find('\n');
    if (end == std::string_view::npos) return cut && mail;  // the block runs past what was read
    std::string_view line = start.substr(0, end);
    start.remove_prefix(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) return mail;
    if (line[0] == ' ' || line[0] == '\t') {
      if (!fields) return false;
      continue;
    }
    const std::string_view name = HeaderFieldName(line);
    if (name.empty()) return false;
    fields = true;
    mail = mail || IsMailField(name);
  }
}

}  // namespace

MessageKind KindOfFile(std::string_view start) {
  const bool cut = start.size() >= kMessageSniffBytes;
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  if (start.starts_with(kMailboxStart)) return MessageKind::kMailbox;
  return StartsWithHeaderBlock(start, cut) ? MessageKind::kMessage : MessageKind::kNone;
}

// A pass that only counts comes first: a file within the limits, as most
// are, is then parsed where it lies, without a copy written and read; it
// also tells whether any message needs parsing at all.
bool PrepareMessages(int in, MessageKind kind, MessageSource& source, PassedOver& passed) {
  const bool mailbox = kind == MessageKind::kMailbox;
  PassedOver counted;
  MessageCount messages;
  if (CopyWithinLimits(in, mailbox, -1, counted, &messages) && !counted.any()) {
    char mark[3] = {};
    const bool marked = RewindDescriptor(in) && ReadSome(in, mark, sizeof mark) == 3 &&
                        std::string_view(mark, sizeof mark) == kByteOrderMark;
    if (PositionDescriptor(in, marked ? kByteOrderMark.size() : 0)) {
      source = MessageSource{in, false, messages.to_decode == 0};
      passed = counted;
      return true;
    }
  }
  const int limited = CreateScratchFile();
  if (limited < 0) return false;
  passed = PassedOver();
  if (!RewindDescriptor(in) || !CopyWithinLimits(in, mailbox, limited, passed) || !RewindDescriptor(limited)) {
    CloseDescriptor(limited);
    return false;
  }
  source = MessageSource{limited, true};
  return true;
}

bool WriteMessageTextsOf(const MessageSource& source, MessageKind kind, int out, bool& html) {
  const MimeCalls* calls = MimeModule();
  return calls != nullptr && calls->write_parsed_texts(source.fd, kind, out, html);
}

bool WriteMessageTexts(int in, MessageKind kind, int out, MessageNotes* notes) {
  MessageSource source;
  MessageNotes found;
  const bool written = PrepareMessages(in, kind, source, found.passed) &&
                       WriteMessageTextsOf(source, kind, out, found.html);
  if (source.copy) CloseDescriptor(source.fd);
  if (notes) *notes = found;
  return written;
}

}  // namespace dovetrax
