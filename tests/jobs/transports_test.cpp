// One real split set carried the ways that today's message systems, mail
// clients, editors and repositories carry text, and recovered byte for byte
// from whatever arrived (fixtures/transport_harness.h); a damaged line
// named, a damaged part's sound copy used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "jobs/fixtures/message_report.h"
#include "jobs/fixtures/transport_harness.h"
#include "jobs/recover_job.h"
#include "jobs/split_job.h"
#include "status/status_window_report.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

using TransportTest = TransportHarness;

TEST_F(TransportTest, EveryTransportIsRecoveredByteForByte) {
  const std::string data = RandomBytes(9000, 11);
  const std::uint32_t parts = SplitInto("DEMO.BIN", data, 2);
  ASSERT_GE(parts, 5u);
  for (const char* transport : kEarlierTransports) {
    SCOPED_TRACE(transport);
    Carry(transport, "DEMO", parts);
    backend_.Forget();

    RecoverJob(job_, "DEMO.!1");

    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ")
        << ScreenText(Paused(), 21, 18, 54);
    EXPECT_TRUE(Read("DEMO.BIN") == data);
    EXPECT_FALSE(Exists("DEMO.VEK"));
  }
}

// A whole mailbox saved as NAME.!1, its parts in the order they arrived
// and one of them twice.
TEST_F(TransportTest, AMailboxInAnyOrderWithADuplicate) {
  const std::string data = RandomBytes(9000, 12);
  const std::uint32_t parts = SplitInto("DEMO.BIN", data, 2);
  Carry("mbox_shuffled_with_a_duplicate", "DEMO", parts);

  RecoverJob(job_, "DEMO.!1");

  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ");
  EXPECT_TRUE(Read("DEMO.BIN") == data);
}

// A character changed on the way in one body line, the checksum or only the
// converter's own line check noticing it: the part file that holds the line
// is named above the failure.
TEST_F(TransportTest, ADamagedLineIsNamedByItsPartFile) {
  const std::string data = RandomBytes(9000, 13);
  const std::uint32_t parts = SplitInto("DEMO.BIN", data, 2);
  ASSERT_GE(parts, 5u);
  struct Case {
    const char* what;
    const char* transport;
    std::string file;  // the part file changed after the transport
    bool keep_sum;     // two characters swapped: the byte sum holds
    std::string failure;
    std::string named;
  };
  const Case cases[] = {
      {"one character changed", "crlf_to_lf", "DEMO.!4", false,
       "DOVETRAX: F(05) Fata error!   BAD CRC in file: DEMO.VEK", "DOVETRAX: damaged: DEMO.!4 (part 4)"},
      {"two characters swapped", "crlf_to_lf", "DEMO.!3", true,
       "DOVETRAX: F(06) Fata error!   converter failed: VEK.COM", "DOVETRAX: damaged: DEMO.!3 (part 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Carry(c.transport, "DEMO", parts);
    std::string part = Read(c.file);
    // The fifth body line: past the envelope, the header and four lines.
    std::size_t at = part.find("=== TOP");
    for (int line = 0; line < 5; ++line) at = part.find('\n', at) + 1;
    at += 10;
    ASSERT_NE(part[at], part[at + 1]);
    if (c.keep_sum) {
      std::swap(part[at], part[at + 1]);
    } else {
      part[at] = part[at] == 'A' ? 'B' : 'A';
    }
    Write(c.file, part);
    backend_.Forget();

    RecoverJob(job_, "DEMO.!1");

    EXPECT_EQ(ScreenText(Paused(), 21, 18, static_cast<int>(c.failure.size())), c.failure);
    EXPECT_EQ(ScreenText(Paused(), 7, 17, static_cast<int>(c.named.size()) + 1), c.named + " ");
    EXPECT_FALSE(Exists("DEMO.BIN"));
    fs::current_path(Root("work"));
    fs::remove_all(Root(std::string("recv-") + c.transport));
  }
}

// A part damaged on its way and sent again: the copy whose lines pass
// their checks is used, whichever came first, and the damaged one is named
// as the one left out. Part 2 also comes before part 1 once, so that the
// damaged copy waits aside when the sound one comes.
TEST_F(TransportTest, AResentSoundCopyIsUsedInEitherOrder) {
  const std::string data = RandomBytes(9000, 14);
  const std::uint32_t parts = SplitInto("DEMO.BIN", data, 2);
  ASSERT_GE(parts, 5u);
  std::vector<std::string> sent;
  for (std::uint32_t i = 1; i <= parts; ++i) sent.push_back(Read(Root("sent/DEMO.!" + std::to_string(i))));
  std::string damaged = sent[1];
  std::size_t at = damaged.find("=== TOP");
  for (int line = 0; line < 5; ++line) at = damaged.find('\n', at) + 1;
  at += 10;
  damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
  const std::string resent = "From the sender, again:\r\n\r\n" + sent[1] + "\r\nRegards\r\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // in the order given
    std::string left_out;
  };
  std::vector<std::pair<std::string, std::string>> damaged_first, sound_first, out_of_order;
  for (std::uint32_t i = 1; i <= parts; ++i) {
    const std::string name = "DEMO.!" + std::to_string(i);
    damaged_first.emplace_back(name, i == 2 ? damaged : sent[i - 1]);
  }
  sound_first = damaged_first;
  damaged_first.emplace_back("RESENT.TXT", resent);
  sound_first.insert(sound_first.begin(), {"RESENT.TXT", resent});
  out_of_order = damaged_first;
  std::swap(out_of_order[0], out_of_order[1]);
  const Case cases[] = {
      {"the damaged copy first", damaged_first, "DEMO.!2 (part 2)"},
      {"the sound copy first", sound_first, "DEMO.!2 (part 2)"},
      {"the damaged copy set aside first", out_of_order, "DEMO.!2 (part 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Root("resent"));
    fs::create_directories(Root("resent"));
    fs::current_path(Root("resent"));
    std::vector<ShortText> names;
    for (const auto& [name, bytes] : c.files) {
      Write(name, bytes);
      names.emplace_back(name);
    }
    backend_.Forget();
    StatusWindowReport window(kit_, cursor_);
    JobRun run{window, state_, job_.program_folder};

    RecoverFiles(run, names, std::nullopt);

    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ") << ScreenText(Paused(), 21, 18, 54);
    EXPECT_TRUE(Read("DEMO.BIN") == data);
    const std::string named = "DOVETRAX: damaged copy left out: " + c.left_out;
    EXPECT_EQ(ScreenText(Paused(), 7, 17, static_cast<int>(named.size()) + 1), named + " ");
  }
}

// A message beyond the mail reader's limits, its part among the first of
// 5,000 MIME parts: the part is recovered, and a note names the file whose
// mail was passed over in part.
TEST_F(TransportTest, MailBeyondTheLimitsIsPassedOverWithANote) {
  const std::string data = RandomBytes(3000, 15);
  ASSERT_EQ(SplitInto("DEMO.BIN", data, 8), 1u);
  std::string message =
      "From: a@b\r\nSubject: big\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
      "--b\r\nContent-Type: text/plain\r\n\r\n" + Read(Root("sent/DEMO.!1"));
  for (int i = 0; i < 5000; ++i) message += "--b\r\n\r\nx\r\n";
  message += "--b--\r\n";
  Write("BIG.EML", message);
  struct Notes : StatusWindowReport {
    using StatusWindowReport::StatusWindowReport;
    void Note(const ShortText& text) override { notes.push_back(text.str()); }
    std::vector<std::string> notes;
  } report(kit_, cursor_);
  JobRun run{report, state_, job_.program_folder};

  EXPECT_TRUE(RecoverFiles(run, {"BIG.EML"}).done) << MessageField(Paused());

  EXPECT_TRUE(Read("DEMO.BIN") == data);
  EXPECT_EQ(report.notes, std::vector<std::string>{"DOVETRAX: beyond the mail limits, passed over in: BIG.EML"});
}

// A file that holds text in a form with no part inside, or in a form that
// is not read: F(08) names what it found.
TEST_F(TransportTest, F08NamesTheFormAFileWithoutAPartHolds) {
  const std::string text = "Dear list,\nno part in this one.\n";
  const std::string html_mail =
      "From: a@b\r\nSubject: hi\r\nContent-Type: text/html\r\n\r\n<p>no part</p>\r\n";
  struct Case {
    const char* what;
    std::string command;  // writes DEMO.!1
    std::string found;
  };
  const Case cases[] = {
      {"gzip", "printf '" + text + "' | gzip -c > DEMO.!1", " (gzip, no part inside)"},
      {"gzip cut short", "printf '" + text + text + "' | gzip -c | head -c 30 > DEMO.!1",
       " (gzip, cut short, no part inside)"},
      {"UTF-16", "printf '\\377\\376h\\0i\\0' > DEMO.!1", " (UTF-16, no part inside)"},
      {"HTML-only mail", "printf '" + html_mail + "' > DEMO.!1", " (HTML, no part inside)"},
      {"bzip2", "printf '" + text + "' | bzip2 -c > DEMO.!1", " (bzip2, can't read)"},
      {"plain text", "printf '" + text + "' > DEMO.!1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system(c.command.c_str()), 0) << c.command;
    MessageReport report;
    JobRun run{report, state_, job_.program_folder};

    RecoverJob(run, "DEMO.!1");

    ASSERT_FALSE(report.messages.empty());
    EXPECT_EQ(report.messages.back(), "DOVETRAX: F(08) Fata error!   no part in: DEMO.!1" + c.found);
  }
}

}  // namespace
}  // namespace dovetrax
