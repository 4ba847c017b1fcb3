// Decoding a file's forms one inside the other; see readable_text.h.
#include "mail/readable_text.h"

#include <memory>

#include "mail/gzip_text.h"
#include "mail/html_text.h"
#include "mail/text_forms.h"
#include "mail/wide_text.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/scratch_file.h"

namespace dovetrax {

namespace {

// Forms inside forms: gzip of UTF-16 is two; more is no text anyone sends.
constexpr int kMostLayers = 4;

void Name(ReadableText& text, std::string_view form) {
  if (form.empty()) return;
  if (!text.forms.empty()) text.forms += ", ";
  text.forms += form;
}

// The first bytes of a scratch file just written, which is then read from
// its start again; false on an error.
bool FirstBytes(int fd, std::string& start) {
  start.resize(kMessageSniffBytes);
  if (!RewindDescriptor(fd)) return false;
  std::size_t have = 0;
  while (have < start.size()) {
    const long got = ReadSome(fd, start.data() + have, start.size() - have);
    if (got < 0) return false;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  start.resize(have);
  return RewindDescriptor(fd);
}

// One form undone from `from` into the new scratch file `to`; false when
// it could not be written.
bool Undo(const SniffedForm& form, int from, int to, ReadableText& text) {
  switch (form.form) {
    case TextForm::kGzip: {
      const GunzipOutcome outcome = Gunzip(from, to);
      if (outcome == GunzipOutcome::kDamaged) text.damaged = true;
      return outcome != GunzipOutcome::kWriteFailed;
    }
    case TextForm::kUtf16LittleEndian:
    case TextForm::kUtf16BigEndian:
    case TextForm::kUtf32LittleEndian:
    case TextForm::kUtf32BigEndian:
      return WriteWideAsUtf8(from, form.form, to);
    case TextForm::kHtml:
      return WriteHtmlAsText(from, "", to);
    case TextForm::kMessage:
    case TextForm::kMailbox: {
      const MessageKind kind = form.form == TextForm::kMailbox ? MessageKind::kMailbox : MessageKind::kMessage;
      const bool written = WriteMessageTexts(from, kind, to, &text.mail);
      if (text.mail.html) Name(text, "HTML");
      return written;
    }
    case TextForm::kPlain:
    case TextForm::kUnreadable:
      break;
  }
  return false;
}

}  // namespace

ReadableText DecodeText(int in, std::string_view first) {
  ReadableText text;
  std::string start(first);
  int current = in;
  for (int layer = 0; layer < kMostLayers; ++layer) {
    const SniffedForm form = SniffTextForm(start);
    if (form.form == TextForm::kPlain || form.form == TextForm::kUnreadable) {
      text.unreadable = form.form == TextForm::kUnreadable;
      Name(text, form.name);
      break;
    }
    Name(text, form.name);
    const int next = CreateScratchFile();
    const bool undone = next >= 0 && Undo(form, current, next, text) && FirstBytes(next, start);
    if (current != in) CloseDescriptor(current);
    current = in;
    if (!undone) {
      CloseDescriptor(next);
      // Without room for the decoded text, the file is read as it is.
      text = ReadableText();
      return text;
    }
    current = next;
    // Mail and HTML come out as plain text.
    if (form.form == TextForm::kMessage || form.form == TextForm::kMailbox || form.form == TextForm::kHtml) break;
  }
  text.fd = current == in ? -1 : current;
  return text;
}

}  // namespace dovetrax
