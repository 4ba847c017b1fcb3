// The parser of the mail module: the parser walks each message and a
// part's data wrapper undoes its transfer encoding as it is written out.
// The input stays on disk: GMime keeps only offsets into a seekable stream,
// a mailbox is taken one message at a time, and a part that is read
// further (flowed text, HTML) is decoded into a scratch file first, so
// memory stays flat.
#include "mail/mime/module_calls.h"

#include <gmime/gmime.h>

#include <memory>
#include <string>

#include "mail/mime/block_input_stream.h"
#include "mail/mime/block_output_stream.h"
#include "mail/mime/flowed_text.h"
#include "mail/mime/html_text.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/scratch_file.h"

namespace dovetrax {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
// A line of a decoded part longer than this is taken in pieces.
constexpr std::size_t kLongestLineHeld = 64 * 1024;

struct Walk {
  GMimeStream* out = nullptr;
  bool ok = true;
  bool html = false;       // the message has no other text: its HTML is read
  bool html_read = false;  // some HTML was read
};

void Put(Walk& walk, std::string_view bytes) {
  if (!bytes.empty() && g_mime_stream_write(walk.out, bytes.data(), bytes.size()) < 0) walk.ok = false;
}

bool ParameterIs(GMimeContentType* type, const char* name, const char* value) {
  const char* parameter = g_mime_content_type_get_parameter(type, name);
  return parameter != nullptr && g_ascii_strcasecmp(parameter, value) == 0;
}

// The decoded content of a part in a scratch file, read from its start;
// -1 when it cannot be made.
int DecodedContent(Walk& walk, GMimeDataWrapper* content) {
  const int scratch = CreateScratchFile();
  if (scratch < 0) {
    walk.ok = false;
    return -1;
  }
  GMimeStream* stream = g_mime_stream_fs_new(scratch);
  g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream), FALSE);
  // A file stream writes straight through: nothing waits to be flushed
  // (a flush would sync the scratch file to the disk).
  const bool written = g_mime_data_wrapper_write_to_stream(content, stream) >= 0;
  g_object_unref(stream);
  if (!written || !RewindDescriptor(scratch)) {
    CloseDescriptor(scratch);
    walk.ok = false;
    return -1;
  }
  return scratch;
}

// Calls `line` with every line of the file, without its LF; a line longer
// than kLongestLineHeld is cut there.
template <typename LineFn>
bool ForEachLine(int fd, LineFn&& line) {
  const auto block = std::make_unique<char[]>(kBlock);
  std::string pending;
  bool open = false;  // a line is begun
  while (true) {
    const long got = ReadSome(fd, block.get(), kBlock);
    if (got < 0) return false;
    if (got == 0) break;
    std::string_view bytes(block.get(), static_cast<std::size_t>(got));
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      pending += bytes.substr(0, end).substr(0, kLongestLineHeld - pending.size());
      open = true;
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
      if (end == std::string_view::npos) break;
      line(std::string_view(pending));
      pending.clear();
      open = false;
    }
  }
  if (open) line(std::string_view(pending));
  return true;
}

void WriteFlowed(Walk& walk, GMimeDataWrapper* content, GMimeContentType* type) {
  const int decoded = DecodedContent(walk, content);
  if (decoded < 0) return;
  FlowedLines flowed(ParameterIs(type, "delsp", "yes"));
  std::string out;
  const bool read = ForEachLine(decoded, [&](std::string_view line) {
    flowed.Take(line, out);
    if (out.size() >= kBlock) {
      Put(walk, out);
      out.clear();
    }
  });
  flowed.Finish(out);
  Put(walk, out);
  if (!read) walk.ok = false;
  CloseDescriptor(decoded);
}

void WriteHtml(Walk& walk, GMimeDataWrapper* content, GMimeContentType* type) {
  const int decoded = DecodedContent(walk, content);
  if (decoded < 0) return;
  const char* charset = g_mime_content_type_get_parameter(type, "charset");
  HtmlText html(
      [&walk](std::string_view text) {
        Put(walk, text);
        return walk.ok;
      },
      charset == nullptr ? "" : charset);
  const auto block = std::make_unique<char[]>(kBlock);
  while (walk.ok) {
    const long got = ReadSome(decoded, block.get(), kBlock);
    if (got < 0) walk.ok = false;
    if (got <= 0) break;
    html.Feed(std::string_view(block.get(), static_cast<std::size_t>(got)));
  }
  if (!html.Finish()) walk.ok = false;
  CloseDescriptor(decoded);
}

bool IsHtml(GMimeContentType* type) { return type != nullptr && g_mime_content_type_is_type(type, "text", "html"); }

// Whether the message holds text other than HTML: a text part of another
// kind, or a part that names no type (plain text).
void FindOtherText(GMimeObject* /*parent*/, GMimeObject* part, gpointer data) {
  bool& found = *static_cast<bool*>(data);
  if (!GMIME_IS_PART(part)) return;
  GMimeContentType* type = g_mime_object_get_content_type(part);
  if (type == nullptr || (g_mime_content_type_is_type(type, "text", "*") && !IsHtml(type))) found = true;
}

void WritePart(GMimeObject* /*parent*/, GMimeObject* part, gpointer data) {
  Walk& walk = *static_cast<Walk*>(data);
  if (!walk.ok) return;
  if (GMIME_IS_MESSAGE_PART(part)) {
    // A forwarded message: its own parts in turn, its HTML read if it has
    // no other text.
    if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part))) {
      bool other_text = false;
      g_mime_message_foreach(inner, FindOtherText, &other_text);
      Walk inner_walk{walk.out, true, !other_text, false};
      g_mime_message_foreach(inner, WritePart, &inner_walk);
      walk.ok = walk.ok && inner_walk.ok;
      walk.html_read = walk.html_read || inner_walk.html_read;
    }
    return;
  }
  if (!GMIME_IS_PART(part)) return;  // a multipart: its parts come one by one
  GMimeContentType* type = g_mime_object_get_content_type(part);
  if (IsHtml(type) && !walk.html) return;
  GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
  if (content == nullptr) return;
  if (IsHtml(type)) {
    walk.html_read = true;
    WriteHtml(walk, content, type);
  } else if (type != nullptr && ParameterIs(type, "format", "flowed")) {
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

bool mime::WriteParsedTexts(int source, MessageKind kind, int out, bool& html_read) {
  InitialiseOnce();
  // Read in large blocks: the parser's own reads are small.
  GMimeStream* file = NewBlockInputStream(source);
  Walk walk;
  // The texts go out one after the other, in blocks, to a pipe or a file
  // alike, without a seek.
  walk.out = NewBlockOutputStream(out);

  GMimeParser* parser = g_mime_parser_new_with_stream(file);
  g_mime_parser_set_format(parser, kind == MessageKind::kMailbox ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
  while (walk.ok && !g_mime_parser_eos(parser)) {
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    if (message == nullptr) break;
    bool other_text = false;
    g_mime_message_foreach(message, FindOtherText, &other_text);
    walk.html = !other_text;
    g_mime_message_foreach(message, WritePart, &walk);
    g_object_unref(message);
    if (kind != MessageKind::kMailbox) break;
  }
  html_read = walk.html_read;
  if (g_mime_stream_flush(walk.out) < 0) walk.ok = false;
  g_object_unref(parser);
  g_object_unref(walk.out);
  g_object_unref(file);
  return walk.ok;
}

}  // namespace dovetrax
