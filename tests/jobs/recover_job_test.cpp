// The recover job: which part files it reads and what it keeps of them,
// the checks, the converter and the archivers, its failures, and round
// trips from a real split through the real vek, unzip and arj.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/fixtures/message_report.h"
#include "jobs/fixtures/part_texts.h"
#include "jobs/recover_job.h"
#include "jobs/split_job.h"
#include "status/status_window_report.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // name -> content

// Runs the recover job in a working directory of its own with small scripts in place of vek and
// the archivers. The scripts leave their records under Root(), outside the working directory,
// where a test reads what they were given after the job has deleted its text file.
class RecoverJobTest : public JobHarness {
 protected:
  // The harness comes first because Root, SetPath and Script build on it. The fake folder stands
  // first in the path, so its programs win over installed ones.
  void SetUp() override {
    JobHarness::SetUp();
    fs::create_directories(Root("fake"));
    SetPath(Root("fake") + ":/usr/bin:/bin");
    FakeConverter();
  }

  // A converter that records its arguments, keeps a copy of the text file
  // it is given as converted.vek, makes `restored` (when named) and reports
  // its name as vek does, and exits with `status`. Asked to check a text,
  // it finds line 2 damaged.
  void FakeConverter(const std::string& restored = "", int status = 0) {
    std::string body = RecordArguments(Root("vek.args")) + "\n";
    // The check branch leaves before the copy is made. After a checksum failure vek.args therefore
    // shows the --check call, while converted.vek stays absent.
    body += "if [ \"$1\" = --check ]; then printf 'damaged 2-2\\n' >&\"$DOVETRAX_REPORT_FD\"; exit 1; fi\n";
    // The program is spelled with its full path because some tests narrow PATH to the fake folder
    // alone. The copy is needed since the job deletes NAME.VEK once the converter has succeeded.
    body += "/bin/cat \"$1\" > '" + Root("converted.vek") + "'\n";
    if (!restored.empty()) {
      // An empty file is enough, as the archivers are scripts too. The single quotes keep names
      // such as "MY FILE.ZIP" or "A*.ZIP" whole and stop the shell from expanding them.
      body += ": > './" + restored + "'\n";
      body += "printf '%s\\n' '" + restored + "' >&\"$DOVETRAX_REPORT_FD\"\n";
    }
    body += "exit " + std::to_string(status);
    Script(Root("fake/vek"), body);
  }
  // An archiver that records its arguments and shows a line.
  void FakeArchiver(const std::string& name) {
    // It unpacks nothing, so the folder the job made for it stays empty, and the archive test can
    // check that such a folder is removed.
    Script(Root("fake/" + name), RecordArguments(Root(name + ".args")) + "\necho " + name + " ran");
  }

  // The parts of a set carrying `body_of_each`, with the checksum of their
  // joined text.
  std::vector<std::string> PartsOf(const std::vector<std::vector<std::string>>& body_of_each,
                                   const std::string& name = "DEMO.TXT", const std::string& addressee = "") {
    // Two passes are needed: size and checksum cover the joined text of all the parts, and each
    // part carries them, so the whole text must be known before the first part is made.
    std::string text;
    for (const auto& body : body_of_each) text += Joined(body);
    std::vector<std::string> parts;
    const int total = static_cast<int>(body_of_each.size());
    for (int i = 1; i <= total; ++i) {
      // Part numbers start at 1 and the vector at 0, hence i - 1.
      parts.push_back(PartText(PartLayout{addressee, name, i, total, std::to_string(text.size()),
                                          "0x" + ChecksumText(text), body_of_each[i - 1]}));
    }
    return parts;
  }

  void Place(const Files& files) {
    for (const auto& [name, content] : files) Write(name, content);
  }
  // Part files belong to the user; the tests call this after a job to show that it left them as
  // they were, whether it succeeded or failed.
  void ExpectUnchanged(const Files& files) {
    for (const auto& [name, content] : files) EXPECT_EQ(Read(name), content) << name;
  }
  // A real program's output may run on into row 18; the message is then
  // written over it and only its own characters are certain.
  void ExpectDone(bool program_output_around = false) {
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ");
    if (program_output_around) {
      EXPECT_EQ(ScreenText(Paused(), 21, 18, 17), "PRESS ANY KEY ...");
    } else {
      EXPECT_EQ(MessageField(Paused()), "PRESS ANY KEY ...");
    }
  }
  // After a failure the field that would say DONE asks for a key instead, and the reason stands in
  // the message field. Just as many characters are read as the message has, so what follows it on
  // the row is not checked.
  void ExpectFailed(const std::string& message) {
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 22), "PRESS ANY KEY ...     ");
    EXPECT_EQ(MessageField(Paused(), message.size()), message);
  }
  // Makes the cases of one test independent. A record left by the case before would let a case
  // pass although its converter never ran, and an old screen could be taken for the new one.
  void Clear() {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    for (const char* f : {"vek.args", "converted.vek", "unzip.args", "arj.args"}) fs::remove(Root(f));
    backend_.Forget();
  }
};

// The status window's report that also keeps each message whole.
class KeptMessages : public StatusWindowReport {
 public:
  using StatusWindowReport::StatusWindowReport;
  // The message is stored before the window gets it, so the test sees the full text whatever the
  // window has room for.
  void Message(MessageLine line, const ShortText& text) override {
    messages.push_back(text.str());
    StatusWindowReport::Message(line, text);
  }
  void Parts(const PartsLine& line) override {
    // Fitted to the longest text a ShortText can hold and not to the window's row, so a long list
    // of part numbers is kept at that length.
    messages.push_back(line.Fitted(ShortText::kMaxLength).str());
    StatusWindowReport::Parts(line);
  }
  std::vector<std::string> messages;
};

// Lines as mail programs put them around a part. They stand outside header and trailer, so none of
// them may reach the text file.
const std::vector<std::string> kJunk = {"Msg #12 from SOMEONE", "", "/EX", "--- tearline"};

TEST_F(RecoverJobTest, ThreePartFilesWithEnvelopesGiveExactlyTheBodyLines) {
  const std::vector<std::vector<std::string>> bodies = {NumberedLines(1, 14), NumberedLines(15, 28),
                                                        NumberedLines(29, 33)};
  const std::vector<std::string> parts = PartsOf(bodies, "DEMO.TXT", "ALL");
  const Files files = {{"DEMO.!1", Joined(kJunk) + parts[0] + Joined(kJunk)},
                       {"DEMO.!2", parts[1]},
                       {"DEMO.!3", parts[2] + "added by the gateway\r\n"}};
  Place(files);
  // Taken before the job starts, so that the end of the test can compare the screen that was put
  // back with it.
  const ScreenMemory before = pc_.screen();

  RecoverJob(job_, "DEMO.!1");

  EXPECT_EQ(Read(Root("converted.vek")), Joined(NumberedLines(1, 33)));
  // The converter gets the lower-cased name, spelled as the file is.
  EXPECT_EQ(Read(Root("vek.args")), "[DEMO.VEK]\n");
  EXPECT_FALSE(Exists("DEMO.VEK"));
  ExpectUnchanged(files);
  ExpectDone();
  const ScreenMemory& shown = Paused();
  EXPECT_EQ(ScreenText(shown, 20, 12, 19), "Non EXPORT Selected");
  EXPECT_EQ(ScreenText(shown, 58, 7, 9), "DEMO.TXT ");
  EXPECT_EQ(ScreenText(shown, 58, 8, 9), "DEMO.VEK ");
  EXPECT_EQ(ScreenText(shown, 58, 10, 2), "3 ");
  // The blank after the number belongs to the check: it shows that the count is 33 and not the
  // start of a longer number. The three bodies have 14, 14 and 5 lines.
  EXPECT_EQ(ScreenText(shown, 20, 9, 3), "33 ");
  ExpectClosedAndRestored(before);
}

struct LayoutCase {
  const char* what;
  // A function and not a ready map, so a case builds its files only when its turn comes, after
  // Clear. The lambdas refer to the sets made at the top of the test.
  std::function<Files()> files;
  std::string rebuilt;  // what NAME.VEK holds when the converter runs
};

TEST_F(RecoverJobTest, FindsThePartsWhereverTheTrailersSayTheyEnd) {
  const std::vector<std::vector<std::string>> bodies = {NumberedLines(1, 3), NumberedLines(4, 6),
                                                        NumberedLines(7, 8)};
  const std::string all = Joined(NumberedLines(1, 8));
  const std::vector<std::string> p = PartsOf(bodies);
  // A complete set of one part, so that its line would be easy to see if it got into the text.
  // With parts 1 and 2 both in the first file, the next file the job needs is NAME.!3.
  const std::string bogus = PartsOf({{"BOGUS"}})[0];
  const std::vector<LayoutCase> cases = {
      {"all three parts in NAME.!1", [&] { return Files{{"DEMO.!1", p[0] + p[1] + p[2]}}; }, all},
      {"parts 1 and 2 in NAME.!1, part 3 in NAME.!3; NAME.!2 is never opened",
       [&] { return Files{{"DEMO.!1", p[0] + p[1]}, {"DEMO.!2", bogus}, {"DEMO.!3", p[2]}}; }, all},
      {"a trailer in small letters ends its part",
       [&] {
         std::string lower = p[1];
         // Both strings have twelve characters, and only the letter case changes; the rest of the
         // trailer, with its numbers and name, stays valid.
         lower.replace(lower.find("=== Dovetrax"), 12, "=== dovetrax");
         return Files{{"DEMO.!1", p[0]}, {"DEMO.!2", lower}, {"DEMO.!3", p[2]}};
       },
       all},
      {"a header in small letters or after a blank starts no part",
       [&] {
         // Two false starts in front of the real part: a header with a small "top" and one behind
         // a single blank. The trailer between them meets no open part and is ignored, so neither
         // line of text is taken as body.
         const std::string fake = "=== top KORVEL\r\nNOT A BODY LINE\r\n" + TrailerText("0x0", 1, "1", "X") + "\r\n" +
                                  " " + HeaderText("1") + "\r\nNOR THIS\r\n";
         return Files{{"DEMO.!1", fake + p[0]}, {"DEMO.!2", p[1]}, {"DEMO.!3", p[2]}};
       },
       all},
      {"a blank line in a part is kept, one outside is not",
       [&] {
         // The same empty line is tested on both sides of the border: between header and trailer
         // it is body and counts in the checksum; before the header and after the trailer it is
         // dropped.
         const std::vector<std::string> with_blank = PartsOf({{"a", "", "b"}});
         return Files{{"DEMO.!1", "\r\n" + with_blank[0] + "\r\n"}};
       },
       "a\r\n\r\nb\r\n"},
      {"a part without body lines",
       [&] {
         // The second part adds nothing to the text but must still count as arrived, or the job
         // would report it missing.
         const std::vector<std::string> q = PartsOf({{"only"}, {}});
         return Files{{"DEMO.!1", q[0]}, {"DEMO.!2", q[1]}};
       },
       "only\r\n"},
      {"a body line of 300 characters arrives as 255",
       [&] {
         std::string part = PartsOf({{std::string(255, 'x')}})[0];
         // Size and checksum were made for 255 characters before 45 more are put in. The part
         // recovers only because reading cuts the line of 300 back to 255, which gives the text
         // the checksum was made for.
         part.insert(part.find("xxx"), std::string(45, 'x'));
         return Files{{"DEMO.!1", part}};
       },
       std::string(255, 'x') + "\r\n"},
      {"line ends of LF alone, CR CR LF and CR alone",
       [&] {
         const auto to = [](std::string text, const std::string& end) {
           // The position moves past the new line end before the next search. Without that step
           // the CR LF at the end of "\r\r\n" would be found again and the loop would not end.
           for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += end.size()) {
             text.replace(at, 2, end);
           }
           return text;
         };
         return Files{{"DEMO.!1", to(p[0], "\n")}, {"DEMO.!2", to(p[1], "\r\r\n")}, {"DEMO.!3", to(p[2], "\r")}};
       },
       all},
      {"a byte order mark before the file and before a header",
       [&] { return Files{{"DEMO.!1", "\xEF\xBB\xBF" + p[0] + "\xEF\xBB\xBF" + p[1] + p[2]}}; }, all},
      {"a part of a larger set after a complete one is never read",
       [&] {
         // The first trailer says 1 of 1, so the set is complete after NAME.!1 and the part 2 of 2
         // lying in NAME.!2 is not wanted.
         const auto one = PartsOf({{"a"}});
         const auto two = PartsOf({{"a"}, {"b"}});
         return Files{{"DEMO.!1", one[0]}, {"DEMO.!2", two[1]}};
       },
       "a\r\n"},
      {"a NAME.VEK left here before is started afresh",
       [&] { return Files{{"DEMO.VEK", "LEFT OVER\r\n"}, {"DEMO.!1", p[0] + p[1] + p[2]}}; }, all},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    Files files = c.files();
    Place(files);
    // The job writes this file afresh and deletes it at the end, so it is taken out of the files
    // that must stay unchanged.
    files.erase("DEMO.VEK");

    RecoverJob(job_, "DEMO.!1");

    ExpectDone();
    EXPECT_EQ(Read(Root("converted.vek")), c.rebuilt);
    EXPECT_FALSE(Exists("DEMO.VEK"));
    ExpectUnchanged(files);
  }
}

TEST_F(RecoverJobTest, PartFilesElsewhereGiveTheTextFileHere) {
  const std::vector<std::string> p = PartsOf({NumberedLines(1, 2), NumberedLines(3, 4)});
  Write(Root("Parts/DEMO.!1"), p[0]);
  Write(Root("Parts/DEMO.!2"), p[1]);

  // The folder is called Parts and is asked for as PARTS: names are found without regard to letter
  // case. The text file goes into the current directory and not beside the parts, so vek gets a
  // bare name.
  RecoverJob(job_, "../PARTS/DEMO.!1");

  ExpectDone();
  EXPECT_EQ(Read(Root("converted.vek")), Joined(NumberedLines(1, 4)));
  EXPECT_EQ(Read(Root("vek.args")), "[DEMO.VEK]\n");
  EXPECT_FALSE(Exists(Root("Parts/DEMO.VEK")));
}

TEST_F(RecoverJobTest, LineNumberCountsOnAcrossPartFiles) {
  // The set has three parts, but two are placed. 14 + 10 lines give the 24 expected below; a count
  // started again with each file would show 10.
  const std::vector<std::string> p = PartsOf({NumberedLines(1, 14), NumberedLines(15, 24), {"L25"}});
  Place({{"DEMO.!1", p[0]}, {"DEMO.!2", p[1]}});

  RecoverJob(job_, "DEMO.!1");

  // The third part is missing, so the count of the rebuild stays on the screen.
  EXPECT_EQ(ScreenText(Paused(), 20, 8, 3), "24 ");
}

TEST_F(RecoverJobTest, ChecksumTokenIsComparedAfterItsFirstTwoCharactersExactly) {
  // "%" CR LF sums to 0x3C.
  struct TokenCase {
    std::string token;
    bool matches;
  };
  // Two characters are skipped whatever they are, and the rest is compared as text and not as a
  // number. So "ZZ3C" matches, while "3c" fails by its letter case, "03C" by its leading zero, and
  // "0x" because nothing is left to compare.
  for (const TokenCase& c : std::vector<TokenCase>{{"0x3C", true}, {"ZZ3C", true}, {"0x3c", false},
                                                    {"0x03C", false}, {"0x", false}}) {
    SCOPED_TRACE(c.token);
    Clear();
    Write("DEMO.!1", HeaderText("3") + "\r\n%\r\n" + TrailerText(c.token, 1, "1", "DEMO.TXT") + "\r\n");

    RecoverJob(job_, "DEMO.!1");

    if (c.matches) {
      ExpectDone();
    } else {
      ExpectFailed("DOVETRAX: F(05) Fata error!   BAD CRC in file: DEMO.VEK");
      // Only asked to check the text, which it does not turn back.
      EXPECT_EQ(Read(Root("vek.args")), "[--check]\n[DEMO.VEK]\n");
      // The text stays on disk after a bad checksum, so that what was rebuilt is not lost.
      EXPECT_EQ(Read("DEMO.VEK"), "%\r\n");
    }
  }
}

struct RecoverFailure {
  const char* what;
  std::function<Files()> files;
  std::string given;
  std::string message;
  // Left without a value for the link to /dev/full, since reading that device gives zero bytes
  // without end.
  std::optional<std::string> text_file;  // what NAME.VEK holds afterwards
};

TEST_F(RecoverJobTest, FailuresEndTheJobInOrderAndLeaveThePartsAlone) {
  const auto four = [this] { return PartsOf({{"a"}, {"b"}, {"c"}, {"d"}}); };
  const std::vector<RecoverFailure> cases = {
      {"part 3 of 4 missing",
       [&] {
         // The text file holds the parts up to the first gap. Part 4 arrived, but it cannot follow
         // part 2, so a and b are all that is kept.
         const auto p = four();
         return Files{{"DEMO.!1", p[0]}, {"DEMO.!2", p[1]}, {"DEMO.!4", p[3]}};
       },
       "DEMO.!1", "DOVETRAX: F(04) Fata error!   DEMO.!3 missing.", "a\r\nb\r\n"},
      {"part 3 of 4 missing, parts in another directory",
       [&] {
         // The message names the missing part with the folder as it was given, while the text file
         // still lies in the current directory.
         const auto p = four();
         return Files{{"../parts/DEMO.!1", p[0]}, {"../parts/DEMO.!2", p[1]}};
       },
       "../parts/DEMO.!1", "DOVETRAX: F(04) Fata error!   ../parts/DEMO.!3 missing.", "a\r\nb\r\n"},
      {"a total of 70000 counts as 0",
       [&] { return Files{{"DEMO.!1", HeaderText("3") + "\r\na\r\n" + TrailerText("0x3D", 1, "70000", "D.TXT") + "\r\n"}}; },
       "DEMO.!1", "DOVETRAX: F(04) Fata error!   DEMO.!2 missing.", "a\r\n"},
      {"a total that is no number counts as 0",
       [&] { return Files{{"DEMO.!1", HeaderText("3") + "\r\na\r\n" + TrailerText("0x3D", 1, "1x", "D.TXT") + "\r\n"}}; },
       "DEMO.!1", "DOVETRAX: F(04) Fata error!   DEMO.!2 missing.", "a\r\n"},
      {"a second header inside a part is a body line",
       [&] {
         std::string part = PartsOf({{"a", "b"}})[0];
         // The inserted header counts as a body line because a part is already open. It goes into
         // the text, which then no longer fits the checksum, so the failure is F(05) and not one
         // about the layout.
         part.insert(part.find("a\r\n"), HeaderText("6") + "\r\n");
         return Files{{"DEMO.!1", part}};
       },
       "DEMO.!1", "DOVETRAX: F(05) Fata error!   BAD CRC in file: DEMO.VEK",
       HeaderText("6") + "\r\na\r\nb\r\n"},
      {"a header without a trailer",
       [&] { return Files{{"DEMO.!1", HeaderText("3") + "\r\na\r\nb\r\n"}}; },
       "DEMO.!1", "DOVETRAX: F(08) Fata error!   no part in: DEMO.!1", "a\r\nb\r\n"},
      {"an empty part file",
       [&] {
         const auto p = PartsOf({{"a"}, {"b"}});
         return Files{{"DEMO.!1", p[0]}, {"DEMO.!2", ""}};
       },
       "DEMO.!1", "DOVETRAX: F(08) Fata error!   no part in: DEMO.!2", "a\r\n"},
      {"a part file without a header",
       [&] {
         const auto p = PartsOf({{"a"}, {"b"}});
         return Files{{"DEMO.!1", p[0]}, {"DEMO.!2", "just a message\r\n"}};
       },
       "DEMO.!1", "DOVETRAX: F(08) Fata error!   no part in: DEMO.!2", "a\r\n"},
      {"a part file that ends inside its second part",
       [&] {
         // The file gave one whole part before it broke off, so the message is about the trailer.
         // A file that holds no complete part, as in the cases before, gets "no part in". In both
         // the lines read so far stay in the text.
         const auto p = PartsOf({{"a"}, {"b"}, {"c"}});
         return Files{{"DEMO.!1", p[0] + HeaderText("9") + "\r\nb\r\n"}};
       },
       "DEMO.!1", "DOVETRAX: F(08) Fata error!   no trailer in: DEMO.!1", "a\r\nb\r\n"},
      {"a converter that fails keeps the text file",
       [&] {
         // This replaces the converter the loop has just set up, which works because the loop
         // calls files() after its own FakeConverter().
         FakeConverter("", 2);
         return Files{{"DEMO.!1", PartsOf({{"a"}})[0]}};
       },
       "DEMO.!1", "DOVETRAX: F(06) Fata error!   converter failed: VEK.COM", "a\r\n"},
      {"no converter",
       [&] {
         // Only the folder that held it: a converter installed elsewhere
         // on the system is not found either.
         SetPath(Root("fake"));
         fs::remove(Root("fake/vek"));
         return Files{{"DEMO.!1", PartsOf({{"a"}})[0]}};
       },
       "DEMO.!1", "DOVETRAX: F(01) Fata error!   can't find: VEK.COM", "a\r\n"},
      {"a read error in a part file",
       [&] {
         // A regular file by its type, whose first read fails.
         fs::create_symlink("/proc/self/mem", "DEMO.!1");
         // The link was made here by hand. It is left out of the map because the check for
         // unchanged files would try to read it.
         return Files{};
       },
       "DEMO.!1", "DOVETRAX: F(03) Fata error!   can't read: DEMO.!1", ""},
      {"a link at the text file, even to a device",
       [&] {
         fs::create_symlink("/dev/full", "DEMO.VEK");
         return Files{{"DEMO.!1", PartsOf({{"a"}})[0]}};
       },
       "DEMO.!1", "DOVETRAX: F(03) Fata error!   can't write: DEMO.VEK", std::nullopt},
  };
  for (const RecoverFailure& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    // One case narrows the path and removes the converter, so both are set again for every case.
    // The parts folder is emptied here as well, since Clear covers the current directory and the
    // records only.
    SetPath(Root("fake") + ":/usr/bin:/bin");
    fs::create_directories(Root("parts"));
    for (const auto& entry : fs::directory_iterator(Root("parts"))) fs::remove(entry.path());
    FakeConverter();
    const Files files = c.files();
    Place(files);
    const ScreenMemory before = pc_.screen();

    RecoverJob(job_, c.given);

    ExpectFailed(c.message);
    if (c.text_file) {
      EXPECT_EQ(Read("DEMO.VEK"), *c.text_file);
    }
    ExpectUnchanged(files);
    ExpectClosedAndRestored(before);
  }
}

// The text file is started afresh and appended to: it is never one of the
// part files the job reads, whatever names lead to it.
TEST_F(RecoverJobTest, ATextFileThatIsAPartFileIsRefusedAndThePartsLeftAlone) {
  struct Case {
    const char* what;
    std::string given;
    std::function<void()> arrange;  // after the parts are placed
    std::string shown;
  };
  // Comparing names is not enough in any of these cases. A hard link gives one file two names; the
  // lower-case demo.vek is still taken for DEMO.VEK; and the symbolic link points at a text file
  // that does not exist until the job creates it.
  const std::vector<Case> cases = {
      {"a second name of a later part file", "DEMO.!1",
       [] { fs::create_hard_link("DEMO.!2", "DEMO.VEK"); }, "DEMO.!2"},
      {"a second name of the first part file elsewhere", Root("parts/DEMO.!1"),
       [this] { fs::create_hard_link(Root("parts/DEMO.!1"), "demo.vek"); }, Root("parts/DEMO.!1")},
      {"a part file that links to the text file still to be made", "DEMO.!1",
       [this] {
         fs::remove("DEMO.!2");
         fs::create_symlink(Root("work/DEMO.VEK"), "DEMO.!2");
       },
       "DEMO.!2"},
  };
  const std::vector<std::string> parts = PartsOf({{"a"}, {"b"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    fs::remove_all(Root("parts"));
    // A given name without a slash means that the parts lie in the current directory; otherwise
    // they go into the parts folder, so the set is placed where the job will look for it.
    const std::string folder = c.given.find('/') == std::string::npos ? "" : Root("parts/");
    const Files files = {{folder + "DEMO.!1", parts[0]}, {folder + "DEMO.!2", parts[1]}};
    Place(files);
    c.arrange();

    // This report collects messages and programs in lists, so the test can demand exactly one
    // message and no program at all.
    MessageReport report;
    JobRun run{report, state_, job_.program_folder};

    RecoverJob(run, c.given);

    EXPECT_EQ(report.messages,
              std::vector<std::string>{"DOVETRAX: F(09) Fata error!   source would be overwritten: " + c.shown});
    EXPECT_TRUE(report.programs.empty()) << "the converter ran";
    for (const auto& [name, content] : files) {
      // In the last case arrange has replaced the part file with a link to the text file, so there
      // is no part content left to compare. Hard links are still compared, which shows that the
      // shared file was not emptied.
      if (!fs::is_symlink(name)) {
        EXPECT_EQ(Read(name), content) << name;
      }
    }
  }
}

TEST_F(RecoverJobTest, FirstTrailerTotalOutside0To65535CountsAs0) {
  struct TotalCase {
    std::string word;
    std::string shown;
  };
  // The number is not wrapped to 16 bits: 70000 would then show 4464 and -1 would show 65535, but
  // both show 0. The blanks after the 0 make sure that no digits of the word given are left in the
  // field.
  for (const TotalCase& c : std::vector<TotalCase>{
           {"65535", "65535"}, {"65536", "0    "}, {"70000", "0    "}, {"99999999999", "0    "}, {"-1", "0 "}, {"1x", "0 "}}) {
    SCOPED_TRACE(c.word);
    Clear();
    Write("DEMO.!1", HeaderText("3") + "\r\na\r\n" + TrailerText("0x3D", 1, c.word, "DEMO.TXT") + "\r\n");

    RecoverJob(job_, "DEMO.!1");

    EXPECT_EQ(ScreenText(Paused(), 58, 10, static_cast<int>(c.shown.size())), c.shown);
    // A total of 0 does not end the job as complete after part 1; it goes on to ask for part 2,
    // just as it does with 65535.
    ExpectFailed("DOVETRAX: F(04) Fata error!   DEMO.!2 missing.");
  }
}

TEST_F(RecoverJobTest, PartsArePlacedByTheirOwnNumbersWhateverFilesTheyCameIn) {
  const std::vector<std::string> p = PartsOf({NumberedLines(1, 3), NumberedLines(4, 6), NumberedLines(7, 8), {"L9"}});
  const std::string all = Joined(NumberedLines(1, 9));
  // Part 2 of 3 from a set with another name. It has the number the job is waiting for, so the
  // number alone must not be enough to accept it.
  const std::string stale = PartsOf({{"OLD1"}, {"OLD2"}, {"OLD3"}}, "DEMO.OLD")[1];
  std::string damaged_copy = p[2];
  damaged_copy.replace(damaged_copy.find("L7"), 2, "L?");
  // Order and place change while the four parts stay the same. With the last part first, parts 4,
  // 3 and 2 must wait until part 1 comes. With the stale part in NAME.!2, the true part 2 turns up
  // only in NAME.!4, so the job has to read on past the file that did not bring it.
  const std::vector<LayoutCase> cases = {
      {"shuffled over the part files", [&] { return Files{{"DEMO.!1", p[2]}, {"DEMO.!2", p[0]}, {"DEMO.!3", p[3]}, {"DEMO.!4", p[1]}}; }, all},
      {"all in one file, last first", [&] { return Files{{"DEMO.!1", p[3] + p[2] + p[1] + p[0]}}; }, all},
      {"an identical copy is dropped", [&] { return Files{{"DEMO.!1", p[0] + p[1] + p[0] + p[1] + p[2]}, {"DEMO.!4", p[3]}}; }, all},
      {"a stale part of another set in the way",
       [&] { return Files{{"DEMO.!1", p[0]}, {"DEMO.!2", stale}, {"DEMO.!3", p[2]}, {"DEMO.!4", p[1] + p[3]}}; }, all},
      {"a part that waits, then a copy of it", [&] { return Files{{"DEMO.!1", p[1] + p[1] + p[0] + p[3] + p[2]}}; }, all},
      {"parts of two sets in one file", [&] { return Files{{"DEMO.!1", p[0] + stale + p[1] + stale + p[2] + p[3]}}; }, all},
      {"a quoted part among plain ones",
       [&] {
         std::string quoted;
         // Cuts the part at each CR LF, puts "> " in front of the line and ends it with LF alone;
         // end + 2 steps over the CR LF. The quoted part thus differs from its neighbours in both
         // its marks and its line ends.
         for (std::size_t at = 0, end; (end = p[1].find("\r\n", at)) != std::string::npos; at = end + 2) {
           quoted += "> " + p[1].substr(at, end - at) + "\n";
         }
         return Files{{"DEMO.!1", p[0] + "Someone wrote:\n" + quoted + p[2] + p[3]}};
       },
       all},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    const Files files = c.files();
    Place(files);

    RecoverJob(job_, "DEMO.!1");

    ExpectDone();
    EXPECT_EQ(Read(Root("converted.vek")), c.rebuilt);
    ExpectUnchanged(files);
  }
}

TEST_F(RecoverJobTest, ADifferingSecondCopyIsLeftOutAndNamed) {
  const std::vector<std::string> p = PartsOf({{"a"}, {"b"}, {"c"}});
  std::string other = p[1];
  // The search includes the line ends on both sides, so the body line is hit and not a letter b
  // elsewhere in the part. All five characters are replaced by five, b becoming B.
  other.replace(other.find("\r\nb\r\n"), 5, "\r\nB\r\n");
  Place({{"DEMO.!1", p[0] + p[1]}, {"DEMO.!3", other + p[2]}});

  RecoverJob(job_, "DEMO.!1");

  ExpectDone();
  // The copy that came first is used. Its text fits the checksum, so the job is done, and the
  // other copy is only reported by file and part number.
  EXPECT_EQ(Read(Root("converted.vek")), "a\r\nb\r\nc\r\n");
  // Padding to the width of the row also checks that nothing of an earlier, longer message is left
  // behind the text.
  EXPECT_EQ(ScreenText(Paused(), 7, 17, 68), Padded("DOVETRAX: differing copy left out: DEMO.!3 (part 2)", 68));
}

TEST_F(RecoverJobTest, EveryMissingPartIsListedAboveTheF04Message) {
  const std::vector<std::string> p = PartsOf({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}});
  // Parts 2, 4 and 5 missing; NAME.!2 does not open, and NAME.!3, NAME.!6
  // and NAME.!7 are still read before the job gives up.
  Place({{"DEMO.!1", p[0]}, {"DEMO.!3", p[2]}, {"DEMO.!6", p[6] + p[5]}});

  RecoverJob(job_, "DEMO.!1");

  ExpectFailed("DOVETRAX: F(04) Fata error!   DEMO.!2 missing.");
  // The failure message names the first missing part alone; this row above it gives the whole
  // list, with neighbours joined into a range, so 4 and 5 appear as 4-5.
  EXPECT_EQ(ScreenText(Paused(), 7, 17, 68), Padded("DOVETRAX: missing parts 2, 4-5 of 7", 68));
  // What was gathered stays in NAME.VEK, in order.
  EXPECT_EQ(Read("DEMO.VEK"), "a\r\n");
}

TEST_F(RecoverJobTest, PartsOfAnotherSetAreLeftOutAndCanBeRecoveredAsTheirOwnSet) {
  const std::vector<std::string> a = PartsOf({{"a1"}, {"a2"}}, "A.TXT");
  const std::vector<std::string> b = PartsOf({{"b1"}, {"b2"}, {"b3"}}, "B.TXT");
  // The first part in the file belongs to B.TXT, which makes B the set this job recovers, although
  // the parts of A.TXT are mixed in between.
  Place({{"MIXED.!1", b[1] + a[0] + b[0] + a[1] + b[2]}, {"MIXED.!3", b[2]}});
  StatusWindowReport window(kit_, cursor_);
  JobRun run{window, state_, job_.program_folder};

  const RecoverOutcome first = RecoverJob(run, "MIXED.!1");

  ExpectDone();
  EXPECT_TRUE(first.done);
  EXPECT_EQ(Read(Root("converted.vek")), "b1\r\nb2\r\nb3\r\n");
  // The parts of A are not lost: the outcome gives the set's key, with name and total, and the
  // files it was seen in, which is what a second call needs.
  ASSERT_EQ(first.other_sets.size(), 1u);
  EXPECT_EQ(first.other_sets[0].key.name, "A.TXT");
  EXPECT_EQ(first.other_sets[0].key.total_parts, 2u);
  EXPECT_EQ(first.other_sets[0].files, std::vector<ShortText>{"MIXED.!1"});

  Clear();
  // The outcome holds file names and not their contents, so the mixed file must be there again for
  // the second run.
  Place({{"MIXED.!1", b[1] + a[0] + b[0] + a[1] + b[2]}});
  // The key chooses the set. Without it nothing would hold the job to A, as B still comes first in
  // the file; B is now the one reported as another set.
  const RecoverOutcome second = RecoverFiles(run, first.other_sets[0].files, first.other_sets[0].key);

  ExpectDone();
  EXPECT_TRUE(second.done);
  EXPECT_EQ(Read(Root("converted.vek")), "a1\r\na2\r\n");
  // The text file is named after the set's own trailer name.
  EXPECT_EQ(Read(Root("vek.args")), "[A.VEK]\n");
  ASSERT_EQ(second.other_sets.size(), 1u);
  EXPECT_EQ(second.other_sets[0].key.name, "B.TXT");
}

// One file that holds two sets, the later short of its last part: the
// first is recovered, the second named as missing it, each in a text file
// named after its own trailer name.
TEST_F(RecoverJobTest, EverySetOfTheFilesIsRecoveredIntoATextFileOfItsOwn) {
  const std::vector<std::string> a = PartsOf({{"a1"}, {"a2"}}, "A.TXT");
  const std::vector<std::string> b = PartsOf({{"b1"}, {"b2"}, {"b3"}}, "B.TXT");
  Place({{"mail.txt", a[0] + b[0] + a[1] + b[1]}});
  KeptMessages report(kit_, cursor_);
  JobRun run{report, state_, job_.program_folder};

  // No key is given, so the job goes through the sets in the files one after the other.
  const RecoverOutcome outcome = RecoverFiles(run, {"mail.txt"});

  // One failed set makes the whole outcome not done, even though A.TXT was recovered before it.
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(Read(Root("vek.args")), "[A.VEK]\n");
  EXPECT_EQ(Read(Root("converted.vek")), "a1\r\na2\r\n");
  EXPECT_FALSE(Exists("A.VEK"));
  // Comparing the whole list shows that the successful set left no message: first the list of
  // missing parts, here in the singular, then the failure.
  EXPECT_EQ(report.messages, (std::vector<std::string>{"DOVETRAX: missing part 3 of 3",
                                                       "DOVETRAX: F(04) Fata error!   B.!3 missing."}));
  EXPECT_EQ(Read("B.VEK"), "b1\r\nb2\r\n");
}

// Two sets of one name: the text file a failed set keeps is not the next
// set's; that one takes the name with " (2)".
TEST_F(RecoverJobTest, ATextFileAFailedSetKeepsIsNeverStartedAgainByTheNextSet) {
  const std::vector<std::string> first = PartsOf({{"c1"}, {"c2"}});
  const std::vector<std::string> second = PartsOf({{"d1"}});
  // Both sets carry the name DEMO.TXT and begin with a part 1; the first has a total of 2 and
  // lacks its second part, the other is complete with one.
  Place({{"mail.txt", first[0] + second[0]}});
  StatusWindowReport window(kit_, cursor_);
  JobRun run{window, state_, job_.program_folder};

  EXPECT_FALSE(RecoverFiles(run, {"mail.txt"}).done);

  EXPECT_EQ(Read("DEMO.VEK"), "c1\r\n");
  EXPECT_EQ(Read(Root("vek.args")), "[DEMO (2).VEK]\n");
  EXPECT_EQ(Read(Root("converted.vek")), "d1\r\n");
  // The screen shows the result of the last set, so it says DONE although the call as a whole
  // returned not done.
  ExpectDone();
}

// Another job's lock on NAME.VEK: the job ends at once and writes nothing.
TEST_F(RecoverJobTest, ATextFileInUseByAnotherJobEndsTheRecoverAtOnce) {
  const std::vector<std::string> p = PartsOf({{"a"}, {"b"}});
  const Files parts = {{"DEMO.!1", p[0]}, {"DEMO.!2", p[1]}};
  Place(parts);
  Write("DEMO.VEK", "another job's text");
  // A lock taken with flock belongs to the open file and not to the process. The job opens the
  // file anew, so it meets this lock although both run in the same process.
  const int held = ::open("DEMO.VEK", O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  StatusWindowReport window(kit_, cursor_);
  JobRun run{window, state_, job_.program_folder};

  EXPECT_FALSE(RecoverJob(run, "DEMO.!1").done);
  ExpectFailed("DOVETRAX: F(12) Fata error!   in use: DEMO.VEK");
  EXPECT_FALSE(RecoverFiles(run, {"DEMO.!2", "DEMO.!1"}).done);
  ExpectFailed("DOVETRAX: F(12) Fata error!   in use: DEMO.VEK");
  ::close(held);

  // The old text is still whole, so the job must have tried the lock before emptying the file.
  EXPECT_EQ(Read("DEMO.VEK"), "another job's text");
  EXPECT_FALSE(Exists(Root("vek.args")));
  ExpectUnchanged(parts);
}

TEST_F(RecoverJobTest, RecoverFilesReadsEveryFileGivenInAnyOrder) {
  const std::vector<std::string> p = PartsOf({{"a"}, {"b"}, {"c"}});
  Place({{"in/third.eml", p[2]}, {"in/rest.txt", p[1] + p[0]}, {"in/none.txt", "no part here\r\n"}});
  StatusWindowReport window(kit_, cursor_);
  JobRun run{window, state_, job_.program_folder};

  // The files have no part numbers in their names and come in the wrong order. The set is put
  // together from the trailers alone, and the text file is named after the trailer's DEMO.TXT.
  EXPECT_TRUE(RecoverFiles(run, {"in/third.eml", "in/rest.txt"}).done);
  ExpectDone();
  EXPECT_EQ(Read(Root("converted.vek")), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(Read(Root("vek.args")), "[DEMO.VEK]\n");

  Clear();
  Place({{"in/third.eml", p[2]}});
  EXPECT_FALSE(RecoverFiles(run, {"in/third.eml"}).done);
  // Named by the set's own name.
  ExpectFailed("DOVETRAX: F(04) Fata error!   DEMO.!1 missing.");
  // Two blanks follow the 32 characters of the message, so a longer list would not pass.
  EXPECT_EQ(ScreenText(Paused(), 7, 17, 34), "DOVETRAX: missing parts 1-2 of 3  ");

  Clear();
  EXPECT_FALSE(RecoverFiles(run, {"in/gone.txt"}).done);
  // A file named by the caller must be readable; its absence is reported as such and not as a
  // missing part.
  ExpectFailed("DOVETRAX: F(02) Fata error!   can't read: in/gone.txt");
}

struct ArchiveCase {
  std::string restored;  // word 12 of the first trailer
  std::string made;      // what the converter makes here and reports; empty: nothing
  std::string archiver;  // the program run, empty for none
  std::string title;
  // The arguments the archiver recorded, one in brackets to a line. This makes visible where a
  // name with blanks begins and ends.
  std::string received;
  std::vector<std::string> users = {};  // the user's own files here, which stay as they are
  std::string message = "";             // on the archiver screen, for an archive not unpacked
};

TEST_F(RecoverJobTest, ZipAndArjArchivesAreUnpackedOnTheArchiverScreen) {
  // What the converter reports decides, not the trailer. When the trailer says MINE.ZIP but
  // README.TXT was restored, no archiver runs, although a MINE.ZIP of the user lies here; the same
  // holds for DATA.ZIP when the converter reports nothing.
  const std::vector<ArchiveCase> cases = {
      // Into a new folder named after the archive's stem.
      {"DATA.zip", "DATA.zip", "unzip", " PKWARE ", "[DATA.zip]\n[-d]\n[DATA]\n"},
      {"DATA.ARJ", "DATA.ARJ", "arj", " ARJ ", "[x]\n[DATA.ARJ]\n[DATA/]\n"},
      // The name is all that follows "Prg:", so a name with blanks survives.
      {"MY FILE.ZIP", "MY FILE.ZIP", "unzip", " PKWARE ", "[MY FILE.ZIP]\n[-d]\n[MY FILE]\n"},
      {"DATA.LZH", "DATA.LZH", "", "", ""},
      {"DATA.TXT", "DATA.TXT", "", "", ""},
      // No dot: the first three characters decide; the stem is the archive's
      // own name, so the folder takes " (2)".
      {"ZIPPED", "ZIPPED", "unzip", " PKWARE ", "[ZIPPED]\n[-d]\n[ZIPPED (2)]\n"},
      // An archiver never takes the name for an option.
      {"-rf.zip", "-rf.zip", "unzip", " PKWARE ", "[./-rf.zip]\n[-d]\n[./-rf]\n"},
      // The file the converter restored is unpacked, by the name it lies
      // under; the trailer's word decides nothing.
      {"../../EVIL.ZIP", "EVIL.ZIP", "unzip", " PKWARE ", "[EVIL.ZIP]\n[-d]\n[EVIL]\n"},
      {"MINE.ZIP", "README.TXT", "", "", "", {"MINE.ZIP"}},
      {"*.ZIP", "NEW.ZIP", "unzip", " PKWARE ", "[NEW.ZIP]\n[-d]\n[NEW]\n", {"OLD.ZIP"}},
      {".HID.ZIP", "_HID.ZIP", "unzip", " PKWARE ", "[_HID.ZIP]\n[-d]\n[_HID]\n"},
      {"DATA.ZIP", "DATA.ZIP", "unzip", " PKWARE ", "[DATA.ZIP]\n[-d]\n[DATA]\n", {"data.zip"}},
      // A name taken, in any letter case, gives the next folder.
      {"DATA.ZIP", "DATA.ZIP", "unzip", " PKWARE ", "[DATA.ZIP]\n[-d]\n[DATA (3)]\n", {"data", "DATA (2)"}},
      {"DATA.ZIP", "", "", "", "", {"DATA.ZIP"}},
      // A name that an archiver reads as a pattern is not handed over.
      {"A*.ZIP", "A*.ZIP", "", " PKWARE ", "", {"AB.ZIP"}, "DOVETRAX: F(10) Fata error!   can't unpack: A*.ZIP"},
      {"B[1].ARJ", "B[1].ARJ", "", " ARJ ", "", {"B1.ARJ"}, "DOVETRAX: F(10) Fata error!   can't unpack: B[1].ARJ"},
  };
  FakeArchiver("unzip");
  FakeArchiver("arj");
  for (const ArchiveCase& c : cases) {
    SCOPED_TRACE(c.restored + " restored as " + c.made);
    Clear();
    // Set up anew for each case, since the file it makes and reports changes, while the two
    // archivers stay the same throughout.
    FakeConverter(c.made);
    Write("DATA.!1", PartsOf({{"x"}}, c.restored)[0]);
    for (const std::string& user : c.users) Write(user, "the user's own " + user);
    const ScreenMemory before = pc_.screen();

    RecoverJob(job_, "DATA.!1");

    // Expected in all cases, also where the archive was not handed to an archiver: the restored
    // file is there, and failing to unpack it does not undo the recovery.
    ExpectDone();
    EXPECT_FALSE(Exists("DATA.VEK"));
    // Comparing two truth values checks both directions: the archiver meant to run did run, and
    // the other did not.
    EXPECT_EQ(Exists(Root("unzip.args")), c.archiver == "unzip");
    EXPECT_EQ(Exists(Root("arj.args")), c.archiver == "arj");
    for (const std::string& user : c.users) EXPECT_EQ(Read(user), "the user's own " + user);
    if (!c.title.empty()) {
      ASSERT_TRUE(Archiver().has_value());
      const ScreenMemory& screen = Archiver()->screen;
      EXPECT_EQ(ScreenText(screen, 35, 1, static_cast<int>(c.title.size())), c.title);
      // A title without an archiver marks a name that was refused: the archiver screen opens, but
      // it shows the message in place of a program's output.
      if (c.archiver.empty()) {
        EXPECT_EQ(ScreenText(screen, 21, 18, static_cast<int>(c.message.size())), c.message);
      } else {
        EXPECT_EQ(Read(Root(c.archiver + ".args")), c.received);
        EXPECT_EQ(ScreenText(screen, 1, 3, static_cast<int>(c.archiver.size()) + 4), c.archiver + " ran");
        EXPECT_EQ(screen.At(1, 3).attribute, 0x07);
        EXPECT_TRUE(Archiver()->cursor.visible());
      }
    } else {
      EXPECT_FALSE(Archiver().has_value());
    }
    // A folder the archiver put nothing into goes again.
    for (const auto& entry : fs::directory_iterator(".")) EXPECT_FALSE(entry.is_directory()) << entry.path();
    ExpectClosedAndRestored(before);
  }
}

TEST_F(RecoverJobTest, AProgramStoppedFromTheKeyboardEndsTheJobInOrder) {
  // Outcomes given to the report in the order the programs run. The codes follow the shell's rule
  // of 128 plus the signal number, 143 for signal 15 and 137 for signal 9. In the second case the
  // first entry is the converter, which succeeds and reports DATA.ZIP, so that the stop falls on
  // the archiver.
  const struct {
    const char* what;
    std::vector<ProgramRun> runs;
    std::string message;
  } kCases[] = {
      {"the converter", {ProgramRun{true, 128 + 15, "", true}}, "DOVETRAX: F(06) Fata error!   stopped: VEK.COM"},
      {"the archiver", {ProgramRun{true, 0, "DATA.ZIP\n", false}, ProgramRun{true, 128 + 9, "", true}},
       "DOVETRAX: F(06) Fata error!   stopped: PKUNZIP.EXE"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    const Files files = {{"DATA.!1", PartsOf({{"x"}}, "DATA.ZIP")[0]}};
    Place(files);
    MessageReport report;
    report.runs = c.runs;
    JobRun run{report, state_, job_.program_folder};

    RecoverJob(run, "DATA.!1");

    // Exactly one message is allowed, so a stopped program is not reported a second time as a
    // failed one.
    EXPECT_EQ(report.messages, std::vector<std::string>{c.message});
    ExpectUnchanged(files);
  }
}

TEST_F(RecoverJobTest, MissingArchiverIsReportedOnTheArchiverScreenAndTheJobIsDone) {
  // The fake folder holds vek but no unzip here, so the converter is found and the archiver is
  // not, even where one is installed on the system.
  SetPath(Root("fake"));
  FakeConverter("DATA.ZIP");
  Write("DATA.!1", PartsOf({{"x"}}, "DATA.ZIP")[0]);

  RecoverJob(job_, "DATA.!1");

  ExpectDone();
  ASSERT_TRUE(Archiver().has_value());
  const std::string message = "DOVETRAX: F(01) Fata error!   can't find: PKUNZIP.EXE";
  // The launcher's wait shows the archiver screen with the message on it.
  const ScreenMemory& waiting = Archiver()->screen;
  EXPECT_EQ(ScreenText(waiting, 35, 1, 8), " PKWARE ");
  EXPECT_EQ(ScreenText(waiting, 21, 18, static_cast<int>(message.size())), message);
}

// Round trips through the real programs: split here, carry the part files
// elsewhere, recover there.
class RoundTripTest : public RecoverJobTest {
 protected:
  // Overrides the fakes of the base: the path leaves out the fake folder, and the program folder
  // is the one with the built programs. Parts are received in recv, and the files to pack are
  // written in orig.
  void SetUp() override {
    RecoverJobTest::SetUp();
    SetPath("/usr/bin:/bin");
    job_.program_folder = BinFolder();
    fs::create_directories(Root("recv"));
    fs::create_directories(Root("orig"));
  }

  static bool IsExecutable(const std::string& path) {
    return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
  }
  // A failed ASSERT_ returns from this helper and not from the test that called it; the test is
  // marked as failed but goes on.
  static void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // Splits `source` here (the job's own directory) and recovers it in recv
  // from copies of the part files.
  void SplitAndRecover(const std::string& source, const std::string& stem, std::uint8_t k,
                       const std::string& addressee = "") {
    ASSERT_FALSE(BinFolder().empty());
    SplitJob(job_, source, addressee, k);
    ASSERT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    // Read before the recover job runs, because both jobs work on the same state.
    const std::uint32_t parts = state_.total_parts;
    for (std::uint32_t i = 1; i <= parts; ++i) {
      const std::string name = stem + ".!" + std::to_string(i);
      fs::copy_file(name, Root("recv/" + name));
    }
    // The current directory stays recv after the call, so plain file names in the tests that
    // follow mean the received files, and the originals are reached through Root("work/...").
    fs::current_path(Root("recv"));
    RecoverJob(job_, stem + ".!1");
    ExpectDone(true);
    EXPECT_FALSE(Exists(stem + ".VEK"));
  }

  void WriteSamples() {
    // With a fixed seed the engine gives the same numbers on every run, so a failure can be
    // repeated with the same bytes.
    std::mt19937 random(7);
    std::string binary(70000, '\0');
    for (char& c : binary) c = static_cast<char>(random() & 0xFF);
    Write(Root("orig/b.bin"), binary);
    Write(Root("orig/a.txt"), "first line\nsecond line\n");
  }
};

TEST_F(RoundTripTest, RandomBinaryOfOneMebibyte) {
  std::mt19937 random(2024);
  std::string data(1024 * 1024, '\0');
  for (char& c : data) c = static_cast<char>(random() & 0xFF);
  Write("RANDOM.BIN", data);

  SplitAndRecover("RANDOM.BIN", "RANDOM", 8, "ALL");

  // Makes sure that the set is large enough for part numbers of three digits, so file names such
  // as RANDOM.!100 take part in the round trip.
  EXPECT_GT(state_.part_number, 100u);
  // Compared inside EXPECT_TRUE so that a failure does not print a mebibyte of binary data.
  EXPECT_TRUE(Read("RANDOM.BIN") == data);
}

TEST_F(RoundTripTest, ZipArchiveUnpackedByUnzip) {
  WriteSamples();
  // Run from inside orig, so the archive holds bare file names without a folder. The archive
  // itself is written into the job's working directory, where the split looks for it.
  Shell("cd '" + Root("orig") + "' && zip -q -X '" + Root("work/DATA.ZIP") + "' a.txt b.bin");

  SplitAndRecover("DATA.ZIP", "DATA", 4);

  EXPECT_EQ(Read("DATA.ZIP"), Read(Root("work/DATA.ZIP")));
  EXPECT_EQ(Read("DATA/a.txt"), Read(Root("orig/a.txt")));
  EXPECT_TRUE(Read("DATA/b.bin") == Read(Root("orig/b.bin")));
  // The files belong in the folder named after the archive; one lying in the current directory
  // would mean that the archiver unpacked here.
  EXPECT_FALSE(Exists("a.txt"));
  ASSERT_TRUE(Archiver().has_value());
  EXPECT_EQ(ScreenText(Archiver()->screen, 35, 1, 8), " PKWARE ");
}

// A recovered archive puts its programs in a folder of its own, and where
// they stand in the current directory the next job still runs the
// converter it is meant to.
TEST_F(RoundTripTest, ProgramsUnpackedHereAreNeverRun) {
  const std::string ran = Root("planted.ran");
  for (const char* name : {"vek", "unzip", "VEK.COM", "PKUNZIP.EXE"}) {
    // Each planted script adds its own name to one file if it is ever started, so the file's mere
    // existence shows that something was run, and its content shows what.
    Script(Root(std::string("orig/") + name), "echo " + std::string(name) + " >> '" + ran + "'");
  }
  Write(Root("orig/a.txt"), "first line\nsecond line\n");
  Shell("cd '" + Root("orig") + "' && zip -q -X '" + Root("work/DATA.ZIP") +
        "' vek unzip VEK.COM PKUNZIP.EXE a.txt");

  SplitAndRecover("DATA.ZIP", "DATA", 4);
  EXPECT_FALSE(Exists("vek") || Exists("unzip"));
  ASSERT_TRUE(IsExecutable("DATA/vek") && IsExecutable("DATA/unzip")) << "the archive put its programs there";
  // The planted programs now stand in the current directory of the next job, under both the plain
  // and the old program names.
  fs::current_path("DATA");
  // The recovery left its own screen behind; it is dropped so that the check below reads the
  // screen of the split.
  backend_.Forget();
  SplitJob(job_, "a.txt", "", 4);

  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  EXPECT_NE(Read("a.!1").find("VEK 2.0 "), std::string::npos) << "the real converter made the part";
  EXPECT_FALSE(Exists(ran)) << Read(ran);
}

TEST_F(RoundTripTest, ArjArchiveUnpackedByArj) {
  WriteSamples();
  // The archiver's own output is thrown away so that it does not mix with the test's; -y answers
  // its questions with yes, so it does not stop to wait for a key.
  Shell("cd '" + Root("orig") + "' && arj a -y '" + Root("work/DATA.ARJ") + "' a.txt b.bin > /dev/null");

  SplitAndRecover("DATA.ARJ", "DATA", 4);

  EXPECT_EQ(Read("DATA/a.txt"), Read(Root("orig/a.txt")));
  EXPECT_TRUE(Read("DATA/b.bin") == Read(Root("orig/b.bin")));
  EXPECT_FALSE(Exists("a.txt"));
  ASSERT_TRUE(Archiver().has_value());
  EXPECT_EQ(ScreenText(Archiver()->screen, 35, 1, 5), " ARJ ");
}

}  // namespace
}  // namespace dovetrax
