// The message reader over any file: what the first bytes are taken for,
// and, for a message or a mailbox, the decoded texts read on through the
// part reader's rules as the recover job reads them; then the file in the
// form its first bytes tell (gzip, UTF-16, HTML too) through the part file
// reader; mail that is read as it lies holds every line the parser gives.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "mail/message_reader.h"
#include "mail/readable_text.h"
#include "mail/text_forms.h"
#include "parts/part_file_reader.h"
#include "parts/part_reader.h"
#include "platform/files/scratch_file.h"
#include "platform/files/text_file.h"
#include "support/temp_directory.h"

namespace dovetrax::fuzz {

namespace {

// What the first bytes must say at least: a mailbox starts with "From ",
// and a message's first line is a header field, so it holds a colon.
void CheckKind(std::string_view start, MessageKind kind) {
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  if (start.starts_with("From ")) {
    FUZZ_CHECK(kind == MessageKind::kMailbox);
    return;
  }
  FUZZ_CHECK(kind != MessageKind::kMailbox);
  const std::string_view first = start.substr(0, start.find('\n'));
  if (first.find(':') == std::string_view::npos) FUZZ_CHECK(kind == MessageKind::kNone);
}

// Mail read as it lies gives the part reader every line that the parser
// gives, in the same order, with only header lines and the like around
// them: the parser's lines are found one after the other among the
// file's. Empty lines and lines as long as a line can be are passed over
// (the parser ends each text in a line end, and a long line is taken in
// pieces wherever it starts).
void CheckAsItLies(const std::filesystem::path& file, const std::vector<std::string>& parsed) {
  TextReader lines;
  FUZZ_CHECK(lines.Open(ShortText(file.string()), LineEnds::kAny));
  ShortText line;
  for (const std::string& wanted : parsed) {
    if (wanted.empty() || wanted.size() == ShortText::kMaxLength) continue;
    bool found = false;
    while (!found && !lines.AtEnd()) {
      lines.ReadLine(line);
      found = line.view() == wanted;
    }
    FUZZ_CHECK(found);
  }
  lines.Close();
}

}  // namespace

void FuzzMessageReader(const std::uint8_t* data, std::size_t size) {
  static const testing::TempDirectory scratch;
  const std::filesystem::path file = scratch.path() / "DEMO.!1";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(testing::WriteFile(file, bytes));
  const std::string_view start = bytes.substr(0, kMessageSniffBytes);
  MessageKind kind = KindOfFile(start);
  CheckKind(start, kind);
  // Every input goes through the parser as a mailbox or a message.
  if (kind == MessageKind::kNone) kind = size % 2 == 0 ? MessageKind::kMessage : MessageKind::kMailbox;

  const int in = OpenReadDescriptor(ShortText(file.string()));
  FUZZ_CHECK(in >= 0);
  const int out = CreateScratchFile();
  FUZZ_CHECK(out >= 0);
  FUZZ_CHECK(WriteMessageTexts(in, kind, out));
  CloseDescriptor(in);
  FUZZ_CHECK(RewindDescriptor(out));

  TextReader texts;
  FUZZ_CHECK(texts.Adopt(out, LineEnds::kAny));
  PartReader reader;
  reader.StartFile();
  ShortText line;
  std::size_t lines = 0;
  std::vector<std::string> parsed;
  while (!texts.AtEnd()) {
    texts.ReadLine(line);
    FUZZ_CHECK(line.size() <= ShortText::kMaxLength);
    parsed.emplace_back(line.view());
    reader.Take(line);
    // Decoding never makes more lines than the bytes it was given allow.
    FUZZ_CHECK(++lines <= 2 * size + 64);
  }
  FUZZ_CHECK(!texts.failed());
  texts.Close();

  // The file in whatever form it holds its text (gzip, UTF-16, HTML, mail),
  // its lines read by the part file reader with mended lines.
  const int again = OpenReadDescriptor(ShortText(file.string()));
  FUZZ_CHECK(again >= 0);
  ReadableText decoded = DecodeText(again, start);
  CloseDescriptor(again);
  const TextForm form = SniffTextForm(start).form;
  if (decoded.fd < 0 && (form == TextForm::kMessage || form == TextForm::kMailbox)) {
    CheckAsItLies(file, parsed);
  }
  if (decoded.fd < 0) return;
  FUZZ_CHECK(texts.Adopt(decoded.fd, LineEnds::kAny));
  struct Count : PartEvents {
    std::uint64_t body = 0;
    void PartStarts(const ShortText&) override {}
    bool BodyLine(std::string_view line) override {
      FUZZ_CHECK(line.size() <= ShortText::kMaxLength);
      ++body;
      return true;
    }
    void PartEnds(const ShortText&) override {}
    void NoPart() override {}
  } events;
  PartFileReader parts(events);
  parts.StartFile();
  std::uint64_t read = 0;
  while (!texts.AtEnd()) {
    texts.ReadLine(line);
    ++read;
    FUZZ_CHECK(parts.Take(line));
  }
  FUZZ_CHECK(parts.Finish());
  // Mending joins lines, never makes more.
  FUZZ_CHECK(events.body <= read);
  FUZZ_CHECK(!texts.failed());
  texts.Close();
}

}  // namespace dovetrax::fuzz
