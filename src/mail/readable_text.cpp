// Decoding a file's forms one inside the other; see readable_text.h.
#include "mail/readable_text.h"

#include <memory>

#include "mail/gzip_text.h"
#include "mail/html_text.h"
#include "mail/mime_module.h"
#include "mail/text_forms.h"
#include "mail/wide_text.h"
#include "platform/files/descriptor_io.h"
#include "platform/files/scratch_file.h"
#include "platform/files/text_feed.h"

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
    case TextForm::kMailbox:
      break;  // parsed while it is read: see ParseWhileRead
    case TextForm::kPlain:
    case TextForm::kUnreadable:
      break;
  }
  return false;
}

// The texts of mail in `from` parsed out on a thread of their own into a
// pipe, which the text is then read from; mail that asks for no decoding
// is read as it lies, `from` itself or, when it is the caller's, the file
// (text.fd -1). `owned`: `from` is a scratch file of a form outside the
// mail, which the thread, or the reader, closes when done. False when the
// mail cannot be made ready or no thread can be had.
bool ParseWhileRead(const SniffedForm& form, int from, bool owned, ReadableText& text) {
  const MessageKind kind = form.form == TextForm::kMailbox ? MessageKind::kMailbox : MessageKind::kMessage;
  // The caller closes its own file when this returns: the thread reads
  // through a descriptor of its own.
  const int own = owned ? from : DuplicateDescriptor(from);
  MessageSource source;
  if (own < 0 || !PrepareMessages(own, kind, source, text.mail.passed)) {
    if (!owned) CloseDescriptor(own);
    return false;
  }
  if (source.as_it_lies) {
    if (!owned) {
      CloseDescriptor(own);
      text.fd = -1;
      return true;
    }
    // A byte order mark at its start is the plain reader's to pass over.
    if (!RewindDescriptor(own)) return false;
    text.fd = own;
    return true;
  }
  // Mail to decode without the mail module: the reader is told why, and
  // reads the file as it is.
  if (MimeModule() == nullptr) {
    text.missing_module = MimeModuleProblem();
    if (source.copy) CloseDescriptor(source.fd);
    CloseDescriptor(own);
    text.fd = -1;
    return true;
  }
  auto parsing = std::make_shared<MailParsed>();
  MailParsed* const parsed = parsing.get();
  parsing->feed = TextFeed::Start([own, source, kind, parsed](int out) {
    WriteMessageTextsOf(source, kind, out, parsed->html);
    if (source.copy) CloseDescriptor(source.fd);
    CloseDescriptor(own);
  });
  if (!parsing->feed) {
    if (source.copy) CloseDescriptor(source.fd);
    if (!owned) CloseDescriptor(own);
    return false;
  }
  text.fd = parsing->feed->read_end();
  text.parsing = std::move(parsing);
  return true;
}

}  // namespace

void ReadableText::Settle() {
  if (!parsing) return;
  parsing->feed->Join();
  mail.html = parsing->html;
  if (mail.html) Name(*this, "HTML");
  parsing.reset();
}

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
    // HTML without the mail module, as mail above.
    if (form.form == TextForm::kHtml && MimeModule() == nullptr) {
      if (current != in) CloseDescriptor(current);
      text.missing_module = MimeModuleProblem();
      return text;
    }
    if (form.form == TextForm::kMessage || form.form == TextForm::kMailbox) {
      if (ParseWhileRead(form, current, current != in, text)) return text;
      if (current != in) CloseDescriptor(current);
      // Without room or a thread for the mail, the file is read as it is.
      return ReadableText();
    }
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
