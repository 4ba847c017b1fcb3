// A part file built as a message through GMime; see mail/part_message.h.
#include "mail/mime/module_calls.h"

#include <gmime/gmime.h>

#include <algorithm>

namespace dovetrax {

namespace {

// The first call runs g_mime_init; threads arriving meanwhile wait on the static's initialisation,
// and later calls pass straight through.
void InitialiseOnce() {
  static const bool initialised = [] {
    g_mime_init();
    return true;
  }();
  (void)initialised;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length is given, so a NUL inside the text makes it invalid here.
bool IsUtf8(std::string_view text) { return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr); }

// Header text as UTF-8: bytes that are not are read as ISO-8859-1.
std::string AsUtf8(const std::string& text) {
  if (IsUtf8(text)) return text;
  // In ISO-8859-1 every byte is a character, so a lone E9 comes out as C3 A9. A null result
  // becomes an empty string, and g_free takes null.
  gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8", "ISO-8859-1", nullptr,
                               nullptr, nullptr);
  std::string result = converted != nullptr ? converted : "";
  g_free(converted);
  return result;
}

// The body with every CR LF, and every lone CR, as LF.
std::string WithLineFeeds(std::string_view body) {
  std::string text;
  text.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    // Only a CR needs a decision: before an LF it is dropped, as the LF is copied on the next
    // turn; alone or last it becomes an LF. "a\r\nb\rc\r" gives "a\nb\nc\n".
    if (body[i] != '\r') {
      text += body[i];
    } else if (i + 1 >= body.size() || body[i + 1] != '\n') {
      text += '\n';
    }
  }
  return text;
}

// Charset and transfer encoding both follow from the one ASCII test, so they agree: 7bit goes only
// with us-ascii. The memory stream copies `text`, which may therefore end with the call, before
// the message is written.
void SetBody(GMimeMessage* message, const std::string& text) {
  GMimeTextPart* part = g_mime_text_part_new_with_subtype("plain");
  const bool ascii = IsAscii(text);
  g_mime_text_part_set_charset(part, ascii ? "us-ascii" : IsUtf8(text) ? "utf-8" : "unknown-8bit");
  g_mime_part_set_content_encoding(GMIME_PART(part),
                                   ascii ? GMIME_CONTENT_ENCODING_7BIT : GMIME_CONTENT_ENCODING_8BIT);
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(text.data(), text.size());
  GMimeDataWrapper* content = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
  g_mime_part_set_content(GMIME_PART(part), content);
  g_mime_message_set_mime_part(message, GMIME_OBJECT(part));
  // The part and the message hold references of their own; these three drop the ones made here.
  g_object_unref(content);
  g_object_unref(stream);
  g_object_unref(part);
}

std::string Written(GMimeMessage* message) {
  GMimeStream* stream = g_mime_stream_mem_new();
  g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, stream);
  // The array belongs to the stream, so its bytes are copied out before the stream is released.
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
  std::string text(reinterpret_cast<const char*>(bytes->data), bytes->len);
  g_object_unref(stream);
  return text;
}

}  // namespace

PartMessage mime::BuildPartMessage(const PartMessageFields& fields, std::string_view body) {
  InitialiseOnce();
  GMimeMessage* message = g_mime_message_new(TRUE);
  GMimeObject* object = GMIME_OBJECT(message);
  if (!fields.from.empty()) g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_FROM, nullptr, fields.from.c_str());
  for (const std::string& to : fields.to) g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_TO, nullptr, to.c_str());
  g_mime_message_set_subject(message, AsUtf8(fields.subject).c_str(), "utf-8");
  GDateTime* now = g_date_time_new_now_local();
  g_mime_message_set_date(message, now);
  g_date_time_unref(now);
  gchar* id = g_mime_utils_generate_message_id(g_get_host_name());
  g_mime_message_set_message_id(message, id);
  PartMessage built;
  // Copied before g_free, and without <>, the form in which `replies_to` expects it for later
  // parts.
  built.message_id = id;
  g_free(id);
  if (!fields.replies_to.empty()) {
    // The header is set as raw text, so the brackets are added here: "a@b" becomes "<a@b>".
    const std::string reference = "<" + fields.replies_to + ">";
    g_mime_object_set_header(object, "In-Reply-To", reference.c_str(), nullptr);
    g_mime_object_set_header(object, "References", reference.c_str(), nullptr);
  }
  g_mime_object_set_header(object, "X-Dovetrax-Set", AsUtf8(fields.set).c_str(), "utf-8");
  // The body must be in place before Written, which turns the message as it then stands into text.
  SetBody(message, WithLineFeeds(body));
  built.text = Written(message);
  g_object_unref(message);
  return built;
}

}  // namespace dovetrax
