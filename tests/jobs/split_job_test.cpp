// The split job: the names it forms, the fields it writes, the parts it
// cuts (byte for byte), its failures, and a real round trip through vek.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/fixtures/message_report.h"
#include "jobs/fixtures/part_texts.h"
#include "jobs/fixtures/watched_report.h"
#include "jobs/split_job.h"
#include "status/status_window_report.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

class SplitJobTest : public JobHarness {
 protected:
  void SetUp() override {
    JobHarness::SetUp();
    SetPath(Root("fake") + ":/usr/bin:/bin");
    fs::create_directories(Root("fake"));
    Write("DEMO.ZIP", "the file to send");
  }

  // A converter that records its arguments and writes `text` as DEMO.VEK
  // (none when there is no text), then exits with `status`.
  void FakeConverter(const std::optional<std::string>& text, int status = 0,
                     const std::string& made = "DEMO.VEK") {
    std::string body = RecordArguments(Root("vek.args")) + "\n";
    if (text) {
      Write(Root("payload"), *text);
      body += "/bin/cat '" + Root("payload") + "' > '" + made + "'\n";
    }
    body += "exit " + std::to_string(status);
    Script(Root("fake/vek"), body);
  }

  // The layout of part i of n of DEMO.ZIP cut from `text`.
  PartLayout Layout(const std::string& text, int part, int total, const std::vector<std::string>& body,
                    const std::string& addressee = "") {
    return PartLayout{addressee, "DEMO.ZIP", part, total, std::to_string(text.size()),
                      "0x" + ChecksumText(text), body};
  }

  void ExpectFailureClosing(const std::string& message) {
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 22), "PRESS ANY KEY ...     ");
    EXPECT_EQ(MessageField(Paused(), message.size()), message);
  }
};

struct CutCase {
  const char* what;
  std::string text;  // what the converter writes as DEMO.VEK
  std::uint8_t k;
  std::vector<std::vector<std::string>> parts;  // the body of each part
};

TEST_F(SplitJobTest, CutsTheTextIntoPartsOf14LinesPerKilobyte) {
  const std::string long_line(300, 'w');
  const std::vector<CutCase> cases = {
      {"28 lines, K = 1: two parts", Joined(NumberedLines(1, 28)), 1,
       {NumberedLines(1, 14), NumberedLines(15, 28)}},
      {"29 lines: a third part of one line", Joined(NumberedLines(1, 29)), 1,
       {NumberedLines(1, 14), NumberedLines(15, 28), {"L29"}}},
      {"28 lines and one without a line end", Joined(NumberedLines(1, 28)) + "L29", 1,
       {NumberedLines(1, 14), NumberedLines(15, 28), {"L29"}}},
      {"exactly 14 x K lines: one part", Joined(NumberedLines(1, 42)), 3, {NumberedLines(1, 42)}},
      {"an empty text: one part without body", "", 1, {{}}},
      {"a line over 255 characters is cut", "a\r\n" + long_line + "\r\nb\r\n", 1,
       {{"a", long_line.substr(0, 255), "b"}}},
      {"a CR alone ends a line, an LF alone does not", "a\rb\nc\r\nd\r\n", 1, {{"a", "b\nc", "d"}}},
      {"the copy stops at a Ctrl-Z", "a\r\nb\r\n\x1a" "c\r\nd\r\n", 1, {{"a", "b"}}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeConverter(c.text);
    const ScreenMemory before = pc_.screen();

    SplitJob(job_, "DEMO.ZIP", "", c.k);

    const int total = static_cast<int>(c.parts.size());
    for (int i = 1; i <= total; ++i) {
      SCOPED_TRACE("part " + std::to_string(i));
      EXPECT_EQ(Read("DEMO.!" + std::to_string(i)), PartText(Layout(c.text, i, total, c.parts[i - 1])));
    }
    EXPECT_FALSE(Exists("DEMO.!" + std::to_string(total + 1)));
    EXPECT_FALSE(Exists("DEMO.VEK"));
    EXPECT_EQ(Read(Root("vek.args")), "[DEMO.ZIP]\n");
    EXPECT_EQ(state_.part_number, static_cast<std::uint32_t>(total));
    EXPECT_TRUE(state_.end_of_input);

    const ScreenMemory& shown = Paused();
    EXPECT_EQ(ScreenText(shown, 20, 7, 23), "Split file DONE        ");
    EXPECT_EQ(MessageField(shown), "PRESS ANY KEY ...");
    EXPECT_EQ(ScreenText(shown, 20, 12, 19), "Non EXPORT Selected");
    EXPECT_EQ(ScreenText(shown, 58, 7, 8), "DEMO.ZIP");
    const std::string destination = "DEMO.!" + std::to_string(total) + "  ";
    EXPECT_EQ(ScreenText(shown, 58, 8, static_cast<int>(destination.size())), destination);
    const std::string total_text = std::to_string(total) + " ";
    EXPECT_EQ(ScreenText(shown, 58, 10, static_cast<int>(total_text.size())), total_text);
    EXPECT_EQ(ScreenText(shown, 20, 10, 7), ("0x" + ChecksumText(c.text) + "       ").substr(0, 7));
    ExpectClosedAndRestored(before);
    for (int i = 1; i <= total; ++i) fs::remove("DEMO.!" + std::to_string(i));
  }
}

TEST_F(SplitJobTest, LineNumberFieldShowsTheLinesCopied) {
  FakeConverter(Joined(NumberedLines(1, 29)));
  SplitJob(job_, "DEMO.ZIP", "", 1);
  EXPECT_EQ(state_.line_counter, 29u);
  // Nine blanks wiped the scan's count before the copy counted again.
  EXPECT_EQ(ScreenText(Paused(), 20, 8, 10), "29        ");
  // The scan counted the line ends.
  EXPECT_EQ(ScreenText(Paused(), 20, 9, 3), "29 ");
}

TEST_F(SplitJobTest, ExportPartsCarryTheEnvelopeInPartFilesOrInTheBlockFile) {
  const std::string text = Joined(NumberedLines(1, 30));
  const std::vector<std::vector<std::string>> bodies = {NumberedLines(1, 14), NumberedLines(15, 28),
                                                        NumberedLines(29, 30)};
  for (bool block : {false, true}) {
    SCOPED_TRACE(block ? "block mode" : "part files");
    FakeConverter(text);
    // The block file collects parts: what an earlier job left stays in front.
    Write("DEMO.BLK", "EARLIER\r\n");
    state_.block_mode = block;

    SplitJob(job_, "DEMO.ZIP", "ALL", 1);

    std::string all;
    for (int i = 1; i <= 3; ++i) all += PartText(Layout(text, i, 3, bodies[i - 1], "ALL"));
    if (block) {
      EXPECT_EQ(Read("DEMO.BLK"), "EARLIER\r\n" + all);
      EXPECT_FALSE(Exists("DEMO.!1"));
    } else {
      EXPECT_EQ(Read("DEMO.!1") + Read("DEMO.!2") + Read("DEMO.!3"), all);
      EXPECT_EQ(Read("DEMO.BLK"), "EARLIER\r\n");
    }
    EXPECT_EQ(ScreenText(Paused(), 20, 12, 4), "ALL ");
    // The destination field names the part, in block mode too.
    EXPECT_EQ(ScreenText(Paused(), 58, 8, 8), "DEMO.!3 ");
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    for (const char* name : {"DEMO.!1", "DEMO.!2", "DEMO.!3", "DEMO.BLK"}) fs::remove(name);
  }
}

TEST_F(SplitJobTest, SourceInAnotherDirectoryGivesPartsHere) {
  Write(Root("In/Demo.zip"), std::string(3000, 'z'));
  FakeConverter(Joined(NumberedLines(1, 3)));

  SplitJob(job_, "../IN/DEMO.ZIP", "", 1);

  // The converter gets the whole name, lower-cased and then spelled as the
  // file really is.
  EXPECT_EQ(Read(Root("vek.args")), "[../In/Demo.zip]\n");
  const std::string text = Joined(NumberedLines(1, 3));
  EXPECT_EQ(Read("DEMO.!1"), PartText(Layout(text, 1, 1, NumberedLines(1, 3))));
  EXPECT_EQ(ScreenText(Paused(), 58, 7, 9), "DEMO.ZIP ");
  EXPECT_EQ(ScreenText(Paused(), 58, 12, 9), "2 Kbytes ");
  EXPECT_FALSE(Exists(Root("In/DEMO.!1")));
}

// Part files past the new set are the user's and stay where they are.
TEST_F(SplitJobTest, EveryPartFileIsStartedAfresh) {
  for (int i = 1; i <= 4; ++i) Write("DEMO.!" + std::to_string(i), "OLD PART\r\n");
  Write("DEMO.!6", "NOT NEXT IN LINE\r\n");
  Write("OTHER.!3", "ANOTHER SET\r\n");
  const std::string text = Joined(NumberedLines(1, 20));
  FakeConverter(text);

  SplitJob(job_, "DEMO.ZIP", "", 1);

  EXPECT_EQ(Read("DEMO.!1"), PartText(Layout(text, 1, 2, NumberedLines(1, 14))));
  EXPECT_EQ(Read("DEMO.!2"), PartText(Layout(text, 2, 2, NumberedLines(15, 20))));
  EXPECT_EQ(Read("DEMO.!3"), "OLD PART\r\n");
  EXPECT_EQ(Read("DEMO.!4"), "OLD PART\r\n");
  EXPECT_EQ(Read("DEMO.!6"), "NOT NEXT IN LINE\r\n");
  EXPECT_EQ(Read("OTHER.!3"), "ANOTHER SET\r\n");
}

TEST_F(SplitJobTest, MissingConverterClosesAtOnce) {
  SetPath(Root("fake"));
  const ScreenMemory before = pc_.screen();
  const std::uint64_t start = backend_.NowMs();

  SplitJob(job_, "DEMO.ZIP", "", 1);

  const std::string message = "DOVETRAX: F(01) Fata error!   can't find: VEK.COM";
  EXPECT_EQ(ScreenText(Paused(), 21, 18, static_cast<int>(message.size())), message);
  // No closing texts and no wait beyond the launcher's.
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 21), "Convert at VEK file  ");
  EXPECT_EQ(backend_.NowMs() - start, 80u + 1900u);
  EXPECT_FALSE(Exists("DEMO.!1"));
  ExpectClosedAndRestored(before);
}

struct FailureCase {
  const char* what;
  std::function<void()> arrange;
  std::string message;
  std::vector<std::string> made;     // files the job leaves
  std::vector<std::string> not_made;
};

TEST_F(SplitJobTest, FailuresEndTheJobInOrder) {
  const std::string text28 = Joined(NumberedLines(1, 28));
  const std::vector<FailureCase> cases = {
      {"a converter that makes no text file, with one left from before",
       [this] {
         Write("DEMO.VEK", "LEFT FROM AN EARLIER RUN\r\n");
         FakeConverter(std::nullopt);
       },
       "DOVETRAX: F(02) Fata error!   can't read: DEMO.VEK", {}, {"DEMO.VEK", "DEMO.!1"}},
      {"a converter that fails",
       [&, this] { FakeConverter(text28, 3); },
       "DOVETRAX: F(06) Fata error!   converter failed: VEK.COM", {"DEMO.VEK"}, {"DEMO.!1"}},
      {"a part file that cannot be opened",
       [&, this] {
         FakeConverter(text28);
         fs::create_directories("DEMO.!2");
       },
       "DOVETRAX: F(03) Fata error!   can't write: DEMO.!2", {"DEMO.!1", "DEMO.VEK"}, {}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    state_.block_mode = false;
    c.arrange();
    const ScreenMemory before = pc_.screen();

    SplitJob(job_, "DEMO.ZIP", "", 1);

    ExpectFailureClosing(c.message);
    for (const std::string& f : c.made) EXPECT_TRUE(Exists(f)) << f;
    for (const std::string& f : c.not_made) EXPECT_FALSE(Exists(f)) << f;
    ExpectClosedAndRestored(before);
    for (const char* name : {"DEMO.VEK", "DEMO.!1", "DEMO.!2", "DEMO.!3", "DEMO.BLK"}) fs::remove_all(name);
  }
  // The source is never touched.
  EXPECT_EQ(Read("DEMO.ZIP"), "the file to send");
}

// A source that is one of the split's own outputs, in whatever spelling,
// is refused before anything is deleted, converted or written.
TEST_F(SplitJobTest, ASourceThatIsItsOwnOutputIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    std::string file;   // the source's bytes are here, in the current directory
    std::string given;  // the name the split is given
    bool block_mode;
    std::string shown;  // the name in the message
    std::function<void()> arrange = [] {};
  };
  const std::vector<Case> cases = {
      {"the text file", "NOTES.VEK", "NOTES.VEK", false, "NOTES.VEK"},
      {"the text file in another letter case", "notes.vek", "NOTES.VEK", false, "NOTES.VEK"},
      {"the first part file", "LOG.!1", "LOG.!1", false, "LOG.!1"},
      {"a later part file", "log.!12", "LOG.!12", false, "LOG.!12"},
      {"the block file in block mode", "MAIL.BLK", "MAIL.BLK", true, "MAIL.BLK"},
      {"the text file reached through a link", "NOTES.VEK", Root("in/NOTES.TXT"), false, "NOTES.TXT",
       [this] { fs::create_symlink(Root("work/NOTES.VEK"), Root("in/NOTES.TXT")); }},
      {"a part file under a second name", "REPORT.!3", Root("in/REPORT.DOC"), false, "REPORT.DOC",
       [this] { fs::create_hard_link("REPORT.!3", Root("in/REPORT.DOC")); }},
  };
  FakeConverter(Joined(NumberedLines(1, 3)));
  fs::create_directories(Root("in"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = "the user's own " + c.file + "\r\n";
    Write(c.file, bytes);
    c.arrange();
    state_.block_mode = c.block_mode;
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(".")) entries.push_back(entry.path().filename());
    MessageReport report;
    JobRun run{report, state_, job_.program_folder};

    SplitJob(run, c.given, c.block_mode ? "ALL" : "", 1);

    EXPECT_EQ(report.messages,
              std::vector<std::string>{"DOVETRAX: F(09) Fata error!   source would be overwritten: " + c.shown});
    EXPECT_TRUE(report.programs.empty()) << "the converter ran";
    EXPECT_EQ(Read(c.file), bytes);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(".")) after.push_back(entry.path().filename());
    EXPECT_EQ(after, entries);
    fs::remove(c.file);
    for (const auto& entry : fs::directory_iterator(Root("in"))) fs::remove(entry.path());
  }
}

TEST_F(SplitJobTest, ASourceThatIsItsOwnOutputEndsTheJobOnTheStatusWindow) {
  Write("NOTES.VEK", "the user's own notes\r\n");
  FakeConverter(Joined(NumberedLines(1, 3)));

  SplitJob(job_, "NOTES.VEK", "", 1);

  // The message's words do not fit before the frame: its code stays in
  // the field, the rest stands on the row above, the name whole.
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 22), "PRESS ANY KEY ...     ");
  EXPECT_EQ(ScreenText(Paused(), 21, 18, 54), Padded("DOVETRAX: F(09) Fata error!", 54));
  EXPECT_EQ(ScreenText(Paused(), 7, 17, 68), Padded("source would be overwritten: NOTES.VEK", 68));
  EXPECT_EQ(Read("NOTES.VEK"), "the user's own notes\r\n");
  EXPECT_FALSE(Exists(Root("vek.args")));
}

TEST_F(SplitJobTest, AConverterStoppedFromTheKeyboardEndsTheJobInOrder) {
  FakeConverter(std::nullopt);  // found; the report stands in for its run
  MessageReport report;
  report.runs = {ProgramRun{true, 128 + 9, "", true}};
  JobRun run{report, state_, job_.program_folder};

  SplitJob(run, "DEMO.ZIP", "", 1);

  EXPECT_EQ(report.messages, std::vector<std::string>{"DOVETRAX: F(06) Fata error!   stopped: VEK.COM"});
  EXPECT_EQ(Read("DEMO.ZIP"), "the file to send");
  EXPECT_FALSE(Exists("DEMO.!1"));
}

TEST_F(SplitJobTest, ANameLikeAnOutputIsSplitWhenThisModeDoesNotWriteIt) {
  for (const bool block_mode : {false, true}) {
    SCOPED_TRACE(block_mode ? "a part file in block mode" : "the block file without block mode");
    const std::string source = block_mode ? "LOG.!1" : "MAIL.BLK";
    const std::string stem = source.substr(0, source.find('.'));
    Write(source, "the user's own file\r\n");
    FakeConverter(Joined(NumberedLines(1, 3)), 0, stem + ".VEK");
    state_.block_mode = block_mode;

    SplitJob(job_, source, block_mode ? "ALL" : "", 1);

    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    EXPECT_EQ(Read(source), "the user's own file\r\n");
    EXPECT_TRUE(Exists(block_mode ? "LOG.BLK" : "MAIL.!1"));
  }
}

// Names that differ only in letter case are different files here: the
// converter gets the one the user chose.
TEST_F(SplitJobTest, TheConverterGetsTheChosenFileWhateverItsCaseTwins) {
  const struct {
    std::vector<std::string> files;
    std::string given;
    std::string sent;
  } kCases[] = {
      {{"REPORT.PDF", "report.pdf"}, "REPORT.PDF", "REPORT.PDF"},
      {{"REPORT.PDF", "report.pdf"}, "report.pdf", "report.pdf"},
      {{"Report.pdf"}, "REPORT.PDF", "Report.pdf"},
  };
  // A converter that records its argument and makes a text of the file's
  // own line, so that the parts show which file it read.
  Script(Root("fake/vek"), RecordArguments(Root("vek.args")) + "\n/bin/cat \"$1\" > REPORT.VEK");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.given);
    for (const std::string& f : c.files) Write(f, "the file " + f + "\r\n");

    SplitJob(job_, c.given, "", 1);

    EXPECT_EQ(Read(Root("vek.args")), "[" + c.sent + "]\n");
    const std::string part = c.given.substr(0, c.given.find('.')) + ".!1";
    EXPECT_NE(Read(part).find("\r\nthe file " + c.sent + "\r\n"), std::string::npos);
    for (const std::string& f : c.files) EXPECT_EQ(Read(f), "the file " + f + "\r\n");
    for (const std::string& f : c.files) fs::remove(f);
    fs::remove(part);
  }
}

TEST_F(SplitJobTest, MoreThan65535PartsAreRefusedBeforeAnyPartIsWritten) {
  // 14 lines a part at K = 1: one line more than 65535 full parts.
  std::string text;
  text.reserve((65535u * 14u + 1u) * 2u);
  for (std::uint32_t i = 0; i < 65535u * 14u + 1u; ++i) text += "\r\n";
  FakeConverter(text);

  SplitJob(job_, "DEMO.ZIP", "", 1);

  ExpectFailureClosing("DOVETRAX: F(07) Fata error!   too many parts: DEMO.VEK");
  EXPECT_FALSE(Exists("DEMO.!1"));
  EXPECT_TRUE(Exists("DEMO.VEK"));
  // Line counts do not wrap at 65536.
  EXPECT_EQ(state_.line_counter, 65535u * 14u + 1u);
}

TEST_F(SplitJobTest, RealConverterTextSurvivesTheCutUnchanged) {
  ASSERT_FALSE(BinFolder().empty());
  SetPath("/usr/bin:/bin");
  job_.program_folder = BinFolder();
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 7919) % 256);
  Write("DEMO.ZIP", data);

  SplitJob(job_, "DEMO.ZIP", "", 2);

  ASSERT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  EXPECT_FALSE(Exists("DEMO.VEK"));
  ASSERT_TRUE(Exists("DEMO.!1"));
  const std::string part = Read("DEMO.!1");
  EXPECT_EQ(part.rfind("=== TOP KORVEL Dovetrax(tm) ver 7.0 File Size: ", 0), 0u);
  // Each part stays within its K kilobytes.
  for (std::uint32_t i = 1; i <= state_.total_parts; ++i) {
    EXPECT_LE(fs::file_size("DEMO.!" + std::to_string(i)), 2u * 1024u);
  }
}

// A part of another split, as it lies in a part file.
std::string OldPart(const std::string& main_name, int part, int total) {
  return PartText(PartLayout{"", main_name, part, total, "5", "0x1F", {"OLD"}});
}
const std::string kOldParity =
    "=== PARITY Dovetrax(tm) ver 7.0 CRC: 0x1F Parts: 3 Prg: DEMO.ZIP\r\nLayout: ...\r\n"
    "=== PARITY END 1 of 2 CRC32: 0\r\n";

TEST_F(SplitJobTest, PartsOfAnEarlierSplitIntoMorePartsGoAndNothingElse) {
  FakeConverter(Joined(NumberedLines(1, 28)));  // two parts at K = 1
  const std::map<std::string, std::string> before = {
      {"DEMO.!3", OldPart("DEMO.ZIP", 3, 7)},      // a part: goes
      {"DEMO.!4", "my own notes\r\n"},           // no part: stays
      {"DEMO.!5", OldPart("DEMO.ZIP", 5, 7)},      // a part: goes
      {"DEMO.!7", OldPart("DEMO.ZIP", 7, 7)},      // after the gap at 6: stays
      {"DEMO.!P1", kOldParity},                     // parity part: goes
      {"DEMO.!P2", "=== PARITY Dovetrax(tm) ver 7.0 CRC: 0x1F Parts: 3 Prg: DEMO.ZIP\r\n"},  // no end: stays
  };
  for (const auto& [name, text] : before) Write(name, text);

  SplitJob(job_, "DEMO.ZIP", "", 1);

  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  for (const char* gone : {"DEMO.!3", "DEMO.!5", "DEMO.!P1"}) EXPECT_FALSE(Exists(gone)) << gone;
  for (const char* kept : {"DEMO.!4", "DEMO.!7", "DEMO.!P2"}) EXPECT_EQ(Read(kept), before.at(kept)) << kept;
  EXPECT_NE(Read("DEMO.!2").find("Part: 2 of 2"), std::string::npos);

  // The block file collects parts: the numbered files are not its own.
  Write("DEMO.!3", before.at("DEMO.!3"));
  state_.block_mode = true;
  SplitJob(job_, "DEMO.ZIP", "ALL", 1);
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  EXPECT_EQ(Read("DEMO.!3"), before.at("DEMO.!3"));
}

TEST_F(SplitJobTest, AParityPartNameAsSourceIsRefusedBeforeAnythingIsWritten) {
  FakeConverter(Joined(NumberedLines(1, 3)));
  WatchedReport report(kit_, cursor_);
  JobRun run{report, state_, job_.program_folder};
  for (const std::uint32_t parity : {1u, 0u}) {
    SCOPED_TRACE(parity);
    Write("DEMO.!P1", "a parity part, or a file so named");
    SplitJob(run, "DEMO.!P1", "", 4, parity);
    EXPECT_EQ(report.messages.back(), "DOVETRAX: F(09) Fata error!   source would be overwritten: DEMO.!P1");
    EXPECT_EQ(Read("DEMO.!P1"), "a parity part, or a file so named");
    EXPECT_FALSE(Exists(Root("vek.args")));
    EXPECT_FALSE(Exists("DEMO.VEK"));
  }
}

TEST_F(SplitJobTest, PartFilesOfAnotherFileAreNamedAndKeptUnlessTheJobMayReplaceThem) {
  FakeConverter(Joined(NumberedLines(1, 28)), 0, "backup.VEK");
  Write("backup.tar.gz", "the new file");
  const std::string other = OldPart("backup.tar.bz2", 1, 3);
  Write("backup.!1", other);
  Write("backup.!3", OldPart("backup.tar.bz2", 3, 3));  // past this split's parts: would be removed
  WatchedReport report(kit_, cursor_);
  JobRun run{report, state_, job_.program_folder};
  run.replace_other_parts = false;

  SplitJob(run, "backup.tar.gz", "", 1, 0);

  EXPECT_EQ(report.messages.back(),
            "DOVETRAX: F(15) Fata error!   parts of another file: backup.!1, backup.!3 (--force replaces them)");
  EXPECT_EQ(Read("backup.!1"), other);
  EXPECT_FALSE(Exists("backup.!2"));

  // Parts of the same file, in any letter case, are this split's to replace.
  Write("backup.!1", OldPart("BACKUP.TAR.GZ", 1, 3));
  Write("backup.!3", OldPart("BACKUP.TAR.GZ", 3, 3));
  SplitJob(run, "backup.tar.gz", "", 1, 0);
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  EXPECT_NE(Read("backup.!1").find("Prg: backup.tar.gz"), std::string::npos);
  EXPECT_FALSE(Exists("backup.!3"));

  // The full-screen split starts every part file afresh, as it always has.
  Write("backup.!1", other);
  run.replace_other_parts = true;
  SplitJob(run, "backup.tar.gz", "", 1, 0);
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  EXPECT_NE(Read("backup.!1").find("Prg: backup.tar.gz"), std::string::npos);
}

TEST_F(SplitJobTest, ATextFileInUseByAnotherJobEndsTheSplitBeforeTheConverterRuns) {
  FakeConverter(Joined(NumberedLines(1, 3)));
  Write("DEMO.VEK", "another job's text");
  const int held = ::open("DEMO.VEK", O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  SplitJob(job_, "DEMO.ZIP", "", 1);
  ::close(held);

  ExpectFailureClosing("DOVETRAX: F(12) Fata error!   in use: DEMO.VEK");
  EXPECT_EQ(Read("DEMO.VEK"), "another job's text");
  EXPECT_FALSE(Exists(Root("vek.args")));
  EXPECT_FALSE(Exists("DEMO.!1"));
}

// A termination signal between two parts, and memory running out in the
// middle of one: the parts left are whole, NAME.VEK goes, and each ends
// with its message.
TEST_F(SplitJobTest, AStopOrRunningOutOfMemoryEndsTheSplitInOrder) {
  FakeConverter(Joined(NumberedLines(1, 42)));  // three parts at K = 1
  WatchedReport report(kit_, cursor_);
  JobRun run{report, state_, job_.program_folder};
  report.stop_after_part = 1;

  SplitJob(run, "DEMO.ZIP", "", 1, 0);

  EXPECT_EQ(report.messages.back(), "DOVETRAX: F(14) Fata error!   interrupted");
  EXPECT_NE(Read("DEMO.!1").find("Part: 1 of 3"), std::string::npos);
  EXPECT_FALSE(Exists("DEMO.!2"));
  EXPECT_FALSE(Exists("DEMO.VEK"));

  // 5000 lines in parts of 3570: the count is told at line 4096, in part 2.
  FakeConverter(Joined(NumberedLines(1, 5000)));
  report.stop_after_part = 0;
  report.stop = false;
  report.fail_in_part = 2;
  fs::remove("DEMO.!1");

  SplitJob(run, "DEMO.ZIP", "", 255, 0);

  EXPECT_EQ(report.messages.back(), "DOVETRAX: F(13) Fata error!   out of memory");
  EXPECT_NE(Read("DEMO.!1").find("Part: 1 of 2"), std::string::npos);
  EXPECT_FALSE(Exists("DEMO.!2"));
  EXPECT_FALSE(Exists("DEMO.VEK"));
}

}  // namespace
}  // namespace dovetrax
