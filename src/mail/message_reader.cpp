// The message reader over GMime: the parser walks each message, a part's
// data wrapper undoes its transfer encoding as it is written out. The input
// stays on disk: GMime keeps only offsets into a seekable stream, and a
// mailbox is taken one message at a time, so memory stays flat.
#include "mail/message_reader.h"

#include <gmime/gmime.h>

#include <array>
#include <string>

#include "mail/flowed_text.h"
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

// The field name of a header line, or an empty view when the line is none.
std::string_view FieldName(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    if (line[i] <= ' ' || line[i] > '~') return {};
  }
  return line.substr(0, colon);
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
    const std::string_view name = FieldName(line);
    if (name.empty()) return false;
    fields = true;
    mail = mail || IsMailField(name);
  }
}

struct Walk {
  GMimeStream* out = nullptr;
  bool ok = true;
};

void Put(Walk& walk, std::string_view bytes) {
  if (!bytes.empty() && g_mime_stream_write(walk.out, bytes.data(), bytes.size()) < 0) walk.ok = false;
}

bool IsFlowed(GMimeContentType* type) {
  const char* format = g_mime_content_type_get_parameter(type, "format");
  return format != nullptr && g_ascii_strcasecmp(format, "flowed") == 0;
}

void WriteFlowed(Walk& walk, GMimeDataWrapper* content, GMimeContentType* type) {
  GMimeStream* memory = g_mime_stream_mem_new();
  if (g_mime_data_wrapper_write_to_stream(content, memory) < 0) walk.ok = false;
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory));
  const char* delsp = g_mime_content_type_get_parameter(type, "delsp");
  const bool delete_space = delsp != nullptr && g_ascii_strcasecmp(delsp, "yes") == 0;
  Put(walk, UnflowText(std::string_view(reinterpret_cast<const char*>(bytes->data), bytes->len), delete_space));
  g_object_unref(memory);
}

void WritePart(GMimeObject* /*parent*/, GMimeObject* part, gpointer data) {
  Walk& walk = *static_cast<Walk*>(data);
  if (GMIME_IS_MESSAGE_PART(part)) {
    // A forwarded message: its own parts in turn.
    if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part))) {
      g_mime_message_foreach(inner, WritePart, data);
    }
    return;
  }
  if (!GMIME_IS_PART(part)) return;  // a multipart: its parts come one by one
  GMimeContentType* type = g_mime_object_get_content_type(part);
  if (type != nullptr && g_mime_content_type_is_type(type, "text", "html")) return;
  GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
  if (content == nullptr) return;
  if (type != nullptr && IsFlowed(type)) {
    WriteFlowed(walk, content, type);
  } else if (g_mime_data_wrapper_write_to_stream(content, walk.out) < 0) {
    walk.ok = false;
  }
  Put(walk, "\n");
}

void InitialiseOnce() {
  static const bool initialised = [] {
    g_mime_init();
    return true;
  }();
  (void)initialised;
}

}  // namespace

MessageKind KindOfFile(std::string_view start) {
  const bool cut = start.size() >= kMessageSniffBytes;
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  if (start.starts_with(kMailboxStart)) return MessageKind::kMailbox;
  return StartsWithHeaderBlock(start, cut) ? MessageKind::kMessage : MessageKind::kNone;
}

bool WriteMessageTexts(int in, MessageKind kind, int out) {
  InitialiseOnce();
  GMimeStream* file = g_mime_stream_fs_new(in);
  g_mime_stream_fs_set_owner(GMIME_STREAM_FS(file), FALSE);
  // A byte order mark would hide the first header or "From " line.
  char mark[3] = {};
  const bool marked = g_mime_stream_read(file, mark, sizeof mark) == 3 && std::string_view(mark, 3) == kByteOrderMark;
  GMimeStream* source = g_mime_stream_substream(file, marked ? 3 : 0, -1);
  Walk walk;
  walk.out = g_mime_stream_fs_new(out);
  g_mime_stream_fs_set_owner(GMIME_STREAM_FS(walk.out), FALSE);

  GMimeParser* parser = g_mime_parser_new_with_stream(source);
  g_mime_parser_set_format(parser, kind == MessageKind::kMailbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
  while (walk.ok && !g_mime_parser_eos(parser)) {
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    if (message == nullptr) break;
    g_mime_message_foreach(message, WritePart, &walk);
    g_object_unref(message);
    if (kind != MessageKind::kMailbox) break;
  }
  if (g_mime_stream_flush(walk.out) < 0) walk.ok = false;
  g_object_unref(parser);
  g_object_unref(walk.out);
  g_object_unref(source);
  g_object_unref(file);
  return walk.ok;
}

}  // namespace dovetrax
