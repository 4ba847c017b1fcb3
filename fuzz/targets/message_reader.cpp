// The message reader over any file: what the first bytes are taken for,
// and, for a message or a mailbox, the decoded texts read on through the
// part reader's rules as the recover job reads them; then the file in the
// form its first bytes tell (gzip, UTF-16, HTML too) through the part file
// reader.
#include <string>
#include <string_view>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"
#include "mail/message_reader.h"
#include "mail/readable_text.h"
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
  while (!texts.AtEnd()) {
    texts.ReadLine(line);
    FUZZ_CHECK(line.size() <= ShortText::kMaxLength);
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
