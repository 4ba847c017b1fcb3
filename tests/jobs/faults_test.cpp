// The jobs when the machine or their input works against them: a disk that
// fills up, a converter that dies, part files full of junk, names that
// carry terminal controls or try to leave the current directory. In every
// case the job ends in order with a message, and nothing the user had is
// lost or written outside the current directory.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/fixtures/part_texts.h"
#include "jobs/recover_job.h"
#include "jobs/split_job.h"
#include "platform/cp437.h"
#include "vek/line_check.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // name -> content

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The body lines of the parts in a part file, each with its CR LF.
std::string BodyText(const std::string& part_file) {
  std::string body;
  bool inside = false;
  for (const std::string& line : SplitLines(part_file)) {
    if (!inside) {
      inside = line.starts_with("=== TOP");
    } else if (line.starts_with("=== Dovetrax")) {
      inside = false;
    } else {
      body += line + "\r\n";
    }
  }
  return body;
}

// A VEK text whose header records `name` (escaped as the format escapes
// it) in place of the name it was made with; the header's check is made
// anew, so that only the name differs.
std::string WithRecordedName(const std::string& vek_text, const std::string& escaped_name) {
  const std::size_t end = vek_text.find("\r\n");
  std::string header = vek_text.substr(0, end - 2);  // without the check, blank kept
  const std::size_t name = header.find(" name=") + 6;
  header.replace(name, header.find(' ', name) - name, escaped_name);
  header.append(vek::kCheckLength, ' ');
  vek::AppendCheck(header.data(), header.size() - vek::kCheckLength, 1);
  return header + vek_text.substr(end);
}

constexpr std::size_t kSourceSize = 24000;  // about 34 KB of VEK text

class FaultTest : public JobHarness {
 protected:
  void SetUp() override {
    JobHarness::SetUp();
    fs::create_directories(Root("fake"));
    SetPath(Root("fake") + ":/usr/bin:/bin");
  }

  void TearDown() override {
    if (small_disk_) {
      fs::current_path(root_);
      ::umount2(Root("work").c_str(), MNT_DETACH);
    }
    JobHarness::TearDown();
  }

  // Puts a file system of `kilobytes` under the current directory: a tmpfs
  // over work, in a mount namespace of this process's own, so that nothing
  // outside the test sees it. Empty on success, otherwise why it cannot be.
  std::string MountSmallDisk(int kilobytes) {
    if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("mounts cannot be made private: ") + std::strerror(errno);
    }
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (::mount("tmpfs", Root("work").c_str(), "tmpfs", 0, options.c_str()) != 0) {
      return std::string("no tmpfs: ") + std::strerror(errno);
    }
    small_disk_ = true;
    fs::current_path(Root("work"));  // onto the new file system
    return "";
  }

  // vek from the build, found through the program folder.
  void UseRealConverter() {
    job_.program_folder = BinFolder();
    SetPath("/usr/bin:/bin");
  }

  // The VEK text the real vek makes of `bytes` saved as `name`.
  std::string Encode(const std::string& name, const std::string& bytes) {
    const std::string folder = Root("encode");
    fs::create_directories(folder);
    Write(folder + "/" + name, bytes);
    const std::string command = "cd '" + folder + "' && '" + BinFolder() + "/vek' '" + name + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string stem = name.substr(0, name.find('.'));
    const std::string text = Read(folder + "/" + stem + ".VEK");
    fs::remove_all(folder);
    return text;
  }

  // The one part of a set that carries `text`, named in its trailer `main`.
  static std::string OnePart(const std::string& text, const std::string& main) {
    return PartText(PartLayout{"", main, 1, 1, std::to_string(text.size()), "0x" + ChecksumText(text),
                               SplitLines(text)});
  }

  static std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  void ExpectFailed(const std::string& message) {
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 22), "PRESS ANY KEY ...     ");
    EXPECT_EQ(MessageField(Paused(), message.size()), message);
  }
  void ExpectDone() {
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ");
    EXPECT_EQ(ScreenText(Paused(), 21, 18, 17), "PRESS ANY KEY ...");
  }

  static void ExpectUnchanged(const Files& files) {
    for (const auto& [name, content] : files) EXPECT_TRUE(Read(name) == content) << name << " changed";
  }

  // Splits a random file with the real vek in the folder parts, outside
  // the current directory, and keeps what the part files hold.
  void SplitElsewhere() {
    ASSERT_FALSE(BinFolder().empty());
    UseRealConverter();
    Write(Root("parts/DEMO.BIN"), RandomBytes(kSourceSize, 2));
    fs::current_path(Root("parts"));
    SplitJob(job_, "DEMO.BIN", "", 4);
    ASSERT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    for (std::uint32_t i = 1; i <= state_.total_parts; ++i) {
      const std::string name = Root("parts/DEMO.!" + std::to_string(i));
      parts_[name] = Read(name);
      text_ += BodyText(parts_[name]);
    }
    fs::remove(Root("parts/DEMO.BIN"));
    fs::current_path(Root("work"));
    backend_.Forget();
  }

  Files parts_;
  std::string text_;  // the text the parts of SplitElsewhere carry

 private:
  bool small_disk_ = false;
};

// The suites carry the name of this file, so that "ctest -R faults" finds
// them.
using faults = FaultTest;

// ---------------------------------------------------------------------------
// A disk that fills up.

TEST_F(faults, SplitOnAFullDiskStopsAtThePartThatDoesNotFit) {
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  const std::string source = RandomBytes(kSourceSize, 1);
  Write(Root("in/DEMO.BIN"), source);
  // Room for the text file and a few parts of 4 KB, not for all of them.
  if (const std::string why = MountSmallDisk(64); !why.empty()) GTEST_SKIP() << why;
  const ScreenMemory before = pc_.screen();

  SplitJob(job_, Root("in/DEMO.BIN"), "", 4);

  const std::string message = MessageField(Paused());
  const std::string prefix = "DOVETRAX: F(03) Fata error!   can't write: DEMO.!";
  ASSERT_TRUE(message.starts_with(prefix)) << message;
  const int failed_part = std::atoi(message.c_str() + prefix.size());
  ASSERT_GT(failed_part, 1) << "the disk should hold the first part";
  EXPECT_LT(static_cast<std::uint32_t>(failed_part), state_.total_parts)
      << "the disk should fill before the end";
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 22), "PRESS ANY KEY ...     ");
  ExpectClosedAndRestored(before);

  // The source is untouched; the text file stays whole; the parts before
  // the one that failed hold its first lines in order; nothing after it
  // was tried.
  EXPECT_TRUE(Read(Root("in/DEMO.BIN")) == source);
  const std::string text = Read("DEMO.VEK");
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(text.starts_with("VEK 2.0 "));
  std::string bodies;
  for (int i = 1; i < failed_part; ++i) {
    const std::string part = Read("DEMO.!" + std::to_string(i));
    EXPECT_NE(part.find(" Part: " + std::to_string(i) + " of " + std::to_string(state_.total_parts) +
                        " Prg: DEMO.BIN\r\n"),
              std::string::npos)
        << "part " << i << " has no trailer";
    bodies += BodyText(part);
  }
  EXPECT_TRUE(text.starts_with(bodies));
  EXPECT_EQ(SplitLines(bodies).size(), static_cast<std::size_t>(failed_part - 1) * 56);
  EXPECT_FALSE(Exists("DEMO.!" + std::to_string(failed_part + 1)));
}

TEST_F(faults, RecoverOnAFullDiskStopsWithAWriteError) {
  ASSERT_NO_FATAL_FAILURE(SplitElsewhere());
  if (const std::string why = MountSmallDisk(16); !why.empty()) GTEST_SKIP() << why;
  const ScreenMemory before = pc_.screen();

  RecoverJob(job_, Root("parts/DEMO.!1"));

  ExpectFailed("DOVETRAX: F(03) Fata error!   can't write: DEMO.VEK");
  ExpectClosedAndRestored(before);
  ExpectUnchanged(parts_);
  // What was rebuilt stays; the converter never ran.
  EXPECT_EQ(Entries("."), std::vector<std::string>{"DEMO.VEK"});
  EXPECT_TRUE(text_.starts_with(Read("DEMO.VEK")));
}

TEST_F(faults, RecoverWhoseRestoredFileDoesNotFitKeepsTheRebuiltText) {
  ASSERT_NO_FATAL_FAILURE(SplitElsewhere());
  // Room for the text file, not for the file it decodes to as well.
  if (const std::string why = MountSmallDisk(52); !why.empty()) GTEST_SKIP() << why;

  RecoverJob(job_, Root("parts/DEMO.!1"));

  ExpectFailed("DOVETRAX: F(06) Fata error!   converter failed: VEK.COM");
  ExpectUnchanged(parts_);
  // No half file and no temporary file of the converter: only the whole
  // rebuilt text, from which the recover can be done again.
  EXPECT_EQ(Entries("."), std::vector<std::string>{"DEMO.VEK"});
  EXPECT_TRUE(Read("DEMO.VEK") == text_);
}

TEST_F(faults, BlockFileOnAFullDiskStopsWithAWriteError) {
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  Write(Root("in/DEMO.BIN"), RandomBytes(kSourceSize, 1));
  // Room for the text file, not for all of its parts once more.
  if (const std::string why = MountSmallDisk(52); !why.empty()) GTEST_SKIP() << why;
  state_.block_mode = true;

  SplitJob(job_, Root("in/DEMO.BIN"), "ALL", 4);

  ExpectFailed("DOVETRAX: F(03) Fata error!   can't write: DEMO.BLK");
  EXPECT_TRUE(Read("DEMO.VEK").starts_with("VEK 2.0 "));
  EXPECT_FALSE(Exists("DEMO.!1"));
}

// ---------------------------------------------------------------------------
// Links planted where a job writes, as a recovered archive can leave them:
// the job ends at the link and nothing is written or made where it points.

struct PlantedLink {
  const char* what;
  std::string link;       // made in the current directory
  std::string points_to;  // below the test directory; an existing file unless dangling
  bool dangling;
};

class LinkTest : public FaultTest {
 protected:
  static constexpr char kUsersFile[] = "the user's own file\n";

  void Plant(const PlantedLink& c) {
    fs::create_directories(Root("outside"));
    if (!c.dangling) Write(Root(c.points_to), kUsersFile);
    fs::create_symlink(Root(c.points_to), c.link);
    outside_ = Entries(Root("outside"));
  }
  // The link is still there, still a link, and where it points nothing has
  // changed or appeared.
  void ExpectNothingWrittenThrough(const PlantedLink& c) {
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(Entries(Root("outside")), outside_);
    if (!c.dangling) {
      EXPECT_EQ(Read(Root(c.points_to)), kUsersFile);
    }
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::remove_all(Root("outside"));
  }

 private:
  std::vector<std::string> outside_;
};

using links = LinkTest;

TEST_F(links, RecoverRefusesALinkAtTheTextFile) {
  ASSERT_NO_FATAL_FAILURE(SplitElsewhere());
  const std::vector<PlantedLink> cases = {
      {"a link to a file outside", "DEMO.VEK", "outside/victim", false},
      {"a dangling link in another letter case", "demo.vek", "outside/new", true},
  };
  for (const PlantedLink& c : cases) {
    SCOPED_TRACE(c.what);
    Plant(c);
    backend_.Forget();

    RecoverJob(job_, Root("parts/DEMO.!1"));

    ExpectFailed("DOVETRAX: F(03) Fata error!   can't write: DEMO.VEK");
    EXPECT_EQ(Entries("."), std::vector<std::string>{c.link});
    ExpectUnchanged(parts_);
    ExpectNothingWrittenThrough(c);
  }
}

TEST_F(links, SplitRefusesALinkAtAPartFileOrTheBlockFile) {
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  const std::string source = RandomBytes(kSourceSize, 3);
  Write(Root("in/SRC.BIN"), source);
  struct Case {
    PlantedLink planted;
    bool block_mode;
    std::string message;
    std::vector<std::string> left;  // the current directory afterwards
  };
  const std::vector<Case> cases = {
      {{"a link at the first part", "SRC.!1", "outside/victim", false}, false,
       "DOVETRAX: F(03) Fata error!   can't write: SRC.!1", {"SRC.!1", "SRC.VEK"}},
      {{"a dangling link at the second part", "src.!2", "outside/new", true}, false,
       "DOVETRAX: F(03) Fata error!   can't write: SRC.!2", {"SRC.!1", "SRC.VEK", "src.!2"}},
      {{"a link at the block file", "SRC.BLK", "outside/victim", false}, true,
       "DOVETRAX: F(03) Fata error!   can't write: SRC.BLK", {"SRC.BLK", "SRC.VEK"}},
      {{"a dangling link at the block file", "src.blk", "outside/new", true}, true,
       "DOVETRAX: F(03) Fata error!   can't write: SRC.BLK", {"SRC.VEK", "src.blk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted.what);
    Plant(c.planted);
    state_.block_mode = c.block_mode;
    backend_.Forget();

    SplitJob(job_, Root("in/SRC.BIN"), c.block_mode ? "ALL" : "", 4);

    ExpectFailed(c.message);
    EXPECT_EQ(Entries("."), c.left);
    EXPECT_TRUE(Read(Root("in/SRC.BIN")) == source);
    ExpectNothingWrittenThrough(c.planted);
  }
}

// ---------------------------------------------------------------------------
// A converter killed while it runs.

TEST_F(faults, ConverterKilledWhileWritingCutsNoParts) {
  const std::string stale = Joined(NumberedLines(1, 40, "LEFT FROM AN EARLIER RUN "));
  struct Case {
    const char* what;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"killed after half a text file",
       "printf 'VEK 2.0 size=9000 half a text\\r\\nAAAA' > DEMO.VEK\nkill -KILL $$"},
      {"killed before writing anything", "kill -KILL $$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("DEMO.ZIP", "the file to send");
    Write("DEMO.VEK", stale);
    Script(Root("fake/VEK.COM"), c.script);
    backend_.Forget();
    const ScreenMemory before = pc_.screen();

    SplitJob(job_, "DEMO.ZIP", "ALL", 1);

    ExpectFailed("DOVETRAX: F(06) Fata error!   converter failed: VEK.COM");
    ExpectClosedAndRestored(before);
    EXPECT_EQ(Read("DEMO.ZIP"), "the file to send");
    // Neither the stale text nor the half one is cut into parts.
    EXPECT_FALSE(Exists("DEMO.!1"));
    EXPECT_FALSE(Exists("DEMO.BLK"));
    EXPECT_NE(Read("DEMO.VEK"), stale);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  }
}

TEST_F(faults, ConverterKilledWhileRestoringKeepsTheRebuiltText) {
  const std::string text = Joined(NumberedLines(1, 20));
  const Files parts = {{"DEMO.!1", OnePart(text, "DEMO.ZIP")}};
  for (const auto& [name, content] : parts) Write(name, content);
  Script(Root("fake/VEK.COM"), "printf 'half a zip' > DEMO.ZIP\nkill -KILL $$");
  Script(Root("fake/unzip"), ": > '" + Root("unzip.ran") + "'");

  RecoverJob(job_, "DEMO.!1");

  ExpectFailed("DOVETRAX: F(06) Fata error!   converter failed: VEK.COM");
  ExpectUnchanged(parts);
  EXPECT_EQ(Read("DEMO.VEK"), text);
  EXPECT_FALSE(Exists(Root("unzip.ran"))) << "a half archive is not unpacked";
}

// ---------------------------------------------------------------------------
// Part files of junk, recovered with the real converter.

struct JunkCase {
  const char* what;
  Files files;
  std::string message;                 // at 21,18; empty: the job is done
  std::optional<std::string> vek_text;  // what NAME.VEK holds afterwards; none: it is gone
};

TEST_F(faults, PartFilesOfJunkEndTheRecoverInOrder) {
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  const std::string text = Encode("DATA.BIN", RandomBytes(500, 3));
  const std::string sound = OnePart(text, "DATA.BIN");
  const std::string header = HeaderText(std::to_string(text.size())) + "\r\n";
  const std::string trailer = TrailerText("0x" + ChecksumText(text), 1, "1", "DATA.BIN") + "\r\n";
  const std::string long_line(100000, 'Q');
  const std::string raw_junk = RandomBytes(8192, 4);
  // The same without '=' and Ctrl-Z: no header starts in it and it does not
  // end the file.
  std::string junk = raw_junk;
  std::replace(junk.begin(), junk.end(), '=', '-');
  std::replace(junk.begin(), junk.end(), '\x1a', '-');

  // A body whose NUL bytes travel with a checksum that matches them.
  const std::string nul_text = text.substr(0, 100) + std::string(40, '\0') + "\r\n" + text.substr(100);
  const std::string nul_part = OnePart(nul_text, "DATA.BIN");
  // The sender's text had a line of 100,000 characters; it arrives cut.
  const std::string long_text = text + long_line + "\r\n";
  // A Ctrl-Z in the middle of the third body line ends the file there.
  std::size_t cut = 0;
  for (int i = 0; i < 3; ++i) cut = text.find("\r\n", cut) + 2;
  cut += 10;
  const std::string long_part = HeaderText("1") + "\r\n" + text + long_line + "\r\n" +
                                TrailerText("0x" + ChecksumText(long_text), 1, "1", "DATA.BIN") + "\r\n";

  const std::vector<JunkCase> cases = {
      {"binary junk", {{"DATA.!1", raw_junk}}, "DOVETRAX: F(08) Fata error!   no part in: DATA.!1", ""},
      {"nothing but NUL bytes", {{"DATA.!1", std::string(20000, '\0')}},
       "DOVETRAX: F(08) Fata error!   no part in: DATA.!1", ""},
      {"junk and a line of 100,000 characters around a sound part",
       {{"DATA.!1", junk + "\r\n" + long_line + "\r\n" + sound + long_line + junk}}, "", std::nullopt},
      {"NUL bytes inside the body", {{"DATA.!1", nul_part}},
       "DOVETRAX: F(06) Fata error!   converter failed: VEK.COM", nul_text},
      {"a body line of 100,000 characters", {{"DATA.!1", long_part}},
       "DOVETRAX: F(05) Fata error!   BAD CRC in file: DATA.VEK", text + long_line.substr(0, 255) + "\r\n"},
      {"a first trailer announcing 99999999 parts",
       {{"DATA.!1", header + text + TrailerText("0x" + ChecksumText(text), 1, "99999999", "DATA.BIN") +
                        "\r\n"}},
       "DOVETRAX: F(04) Fata error!   DATA.!2 missing.", text},
      {"a part broken off by a Ctrl-Z", {{"DATA.!1", header + text.substr(0, cut) + "\x1a" + trailer}},
       "DOVETRAX: F(08) Fata error!   no part in: DATA.!1", text.substr(0, cut) + "\r\n"},
  };
  for (const JunkCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, content] : c.files) Write(name, content);
    Write("DATA.VEK", "LEFT FROM AN EARLIER RUN\r\n");
    backend_.Forget();
    const ScreenMemory before = pc_.screen();

    RecoverJob(job_, "DATA.!1");

    if (c.message.empty()) {
      ExpectDone();
      EXPECT_EQ(Read("DATA.BIN").size(), 500u);
    } else {
      ExpectFailed(c.message);
      EXPECT_FALSE(Exists("DATA.BIN"));
    }
    ExpectClosedAndRestored(before);
    ExpectUnchanged(c.files);
    if (c.vek_text) {
      EXPECT_TRUE(Read("DATA.VEK") == *c.vek_text);
    } else {
      EXPECT_FALSE(Exists("DATA.VEK"));
    }
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  }
}

// A trailer line of 100,000 characters is read as its first 255: its name
// word is cut there, and the job goes on with the checksum it carries.
TEST_F(faults, TrailerLineOf100000CharactersIsReadAsItsFirst255) {
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  const std::string bytes = RandomBytes(300, 5);
  const std::string text = Encode("DATA.BIN", bytes);
  const std::string trailer = TrailerText("0x" + ChecksumText(text), 1, "1", "DATA.BIN");
  const std::string line = trailer + std::string(100000, 'Q');
  const Files parts = {{"DATA.!1", HeaderText("1") + "\r\n" + text + line + "\r\n"}};
  for (const auto& [name, content] : parts) Write(name, content);

  RecoverJob(job_, "DATA.!1");

  ExpectDone();
  // The name field shows the cut name word as far as the window's right
  // frame, and nothing of it beyond.
  const std::string name_word = line.substr(trailer.size() - 8, 255 - (trailer.size() - 8));
  EXPECT_EQ(ScreenText(Paused(), 58, 7, 18), name_word.substr(0, 18));
  EXPECT_EQ(ScreenText(Paused(), 76, 7, 5).find('Q'), std::string::npos);
  EXPECT_EQ(kit_.WindowCount(), 0);
  EXPECT_FALSE(cursor_.hidden());
  EXPECT_TRUE(Read("DATA.BIN") == bytes);
  EXPECT_FALSE(Exists("DATA.VEK"));
  ExpectUnchanged(parts);
}

// ---------------------------------------------------------------------------
// Names that carry terminal controls are shown as glyphs.

// The cells of `text` from column, row on hold exactly its characters.
void ExpectCells(const ScreenMemory& screen, int column, int row, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(screen.At(column + static_cast<int>(i), row).character, static_cast<unsigned char>(text[i]))
        << "column " << column + static_cast<int>(i);
  }
}

TEST_F(faults, EscapeSequencesInNamesAreShownAsGlyphsAndNotObeyed) {
  // Code 27 has a glyph of its own, so a screen cell never sends ESC.
  EXPECT_EQ(Cp437ToUnicode(27), U'\u2190');

  const std::string text = Joined(NumberedLines(1, 3));
  const std::string evil = "\x1b[2J\x1b]0;owned\x07";
  Write("DEMO.!1", OnePart(text, evil + "EVIL.TXT"));
  Script(Root("fake/vek"), "exit 0");

  RecoverJob(job_, "DEMO.!1");

  const ScreenMemory& shown = Paused();
  ExpectDone();
  ExpectCells(shown, 58, 7, (evil + "EVIL.TXT").substr(0, 18));  // up to the window's right frame
  // The screen is not cleared: the window's title is where it was.
  EXPECT_EQ(ScreenText(shown, 32, 5, 17), " RECOVER PROCESS ");
  EXPECT_EQ(ScreenText(shown, 45, 7, 13), "Main File  : ");

  // A source file whose name holds the same is not split: the name would
  // stand in every trailer. The refusal shows it as glyphs too, and nothing
  // is written.
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  const std::string source = "\x1b[2J" "DEMO.BIN";
  Write(source, "a file with an odd name");
  backend_.Forget();

  SplitJob(job_, source, "", 1);

  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "PRESS ANY KEY ...      ");
  ExpectCells(Paused(), 58, 7, source);
  ExpectCells(Paused(), 21, 18, "DOVETRAX: (E04) control character in name: " + source.substr(0, 13));
  EXPECT_EQ(ScreenText(Paused(), 33, 5, 15), " SPLIT PROCESS ");
  EXPECT_EQ(ScreenText(Paused(), 45, 7, 13), "Main File  : ");
  for (const char* left : {"\x1b[2J" "DEMO.!1", "\x1b[2J" "DEMO.VEK"}) EXPECT_FALSE(Exists(left)) << left;
  EXPECT_EQ(Read(source), "a file with an odd name");
}

// A line end, a tab, DEL or a C1 control in the source's name: refused
// before the converter runs; a name of printable UTF-8 is split.
TEST_F(faults, ASourceNameWithAControlCharacterIsRefusedBeforeAnythingIsWritten) {
  Script(Root("fake/vek"), "echo ran > " + Root("vek.ran"));
  const std::vector<std::string> before = Entries(".");
  for (const std::string name : {"A\nB.TXT", "A\rB.TXT", "TAB\tX.TXT", "DEL\x7f.TXT", "C1\xc2\x9b.TXT"}) {
    SCOPED_TRACE(name);
    Write(name, "data");
    SplitJob(job_, name, "", 1);
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 22), "PRESS ANY KEY ...     ");
    EXPECT_TRUE(MessageField(Paused()).starts_with("DOVETRAX: (E04) control character in name: ")) << MessageField(Paused());
    EXPECT_FALSE(Exists(Root("vek.ran")));
    fs::remove(name);
    EXPECT_EQ(Entries("."), before);
  }
  Write("CAF\xc3\x89.TXT", "data");
  UseRealConverter();
  SplitJob(job_, "CAF\xc3\x89.TXT", "", 1);
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
}

// ---------------------------------------------------------------------------
// Recorded names that try to leave the current directory.

TEST_F(faults, RecordedNamesNeverLeadOutOfTheCurrentDirectory) {
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  const std::string bytes = "the file that was sent\r\n";
  const std::string encoded = Encode("escape.bin", bytes);
  fs::create_directories(Root("abs"));
  const std::string unzip_args = Root("fake/unzip.args");
  Script(Root("fake/unzip"), RecordArguments(unzip_args));
  SetPath(Root("fake") + ":/usr/bin:/bin");

  struct Case {
    const char* what;
    std::string recorded;          // the name in the VEK header, escaped
    std::string trailer_name;      // word 12 of the trailer
    std::string restored;          // the file made here; empty: none
    std::string archiver_args;     // what unzip was given; empty: not run
    std::function<void()> arrange = [] {};
  };
  const std::vector<Case> cases = {
      {"a parent directory", "../escape.bin", "ESCAPE.BIN", "escape.bin", ""},
      {"a parent directory with backslashes", "..\\..\\escape.bin", "ESCAPE.BIN", "escape.bin", ""},
      {"down and up again", "sub/../../escape.bin", "ESCAPE.BIN", "escape.bin", ""},
      {"an absolute path", Root("abs/escape.bin"), "ESCAPE.BIN", "escape.bin", ""},
      {"the parent directory itself", "..", "ESCAPE.BIN", "", ""},
      {"a link that leads out", "escape.bin", "ESCAPE.BIN", "", "",
       [this] { fs::create_symlink(Root("outside.bin"), "escape.bin"); }},
      // The trailer's word is not what is unpacked: the restored file is.
      {"an archive named out of the directory in the trailer", "escape.bin", "../../ESCAPE.ZIP", "escape.bin", ""},
      {"an archive named in the trailer beside one restored", "escape.zip", "../../OTHER.ZIP", "escape.zip",
       "[escape.zip]\n[-d]\n[escape]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = WithRecordedName(encoded, c.recorded);
    const Files parts = {{"ESCAPE.!1", OnePart(text, c.trailer_name)}};
    for (const auto& [name, content] : parts) Write(name, content);
    c.arrange();
    const std::vector<std::string> outside = Entries(root_);
    backend_.Forget();

    RecoverJob(job_, "ESCAPE.!1");

    EXPECT_EQ(Entries(root_), outside);
    EXPECT_TRUE(Entries(Root("abs")).empty());
    EXPECT_FALSE(Exists(Root("outside.bin")));
    ExpectUnchanged(parts);
    if (c.restored.empty()) {
      ExpectFailed("DOVETRAX: F(06) Fata error!   converter failed: VEK.COM");
      EXPECT_EQ(Read("ESCAPE.VEK"), text);
    } else {
      ExpectDone();
      EXPECT_EQ(Read(c.restored), bytes);
      EXPECT_FALSE(Exists("ESCAPE.VEK"));
    }
    EXPECT_EQ(Exists(unzip_args) ? Read(unzip_args) : "", c.archiver_args);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    fs::remove(unzip_args);
  }
}

// The real vek and unzip: what is unpacked is the file vek restored, under
// the name it gave it, and no archive of the user's.
TEST_F(faults, TheArchiverUnpacksTheRestoredFileAndNoOther) {
  ASSERT_FALSE(BinFolder().empty());
  UseRealConverter();
  Write(Root("orig/sent.txt"), "what was sent\n");
  Write(Root("orig/mine.txt"), "the user's own\n");
  const auto zip = [this](const std::string& archive, const std::string& member) {
    const std::string command = "cd '" + Root("orig") + "' && zip -q -X '" + archive + "' " + member;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  };
  zip(Root("sent.zip"), "sent.txt");
  zip(Root("mine.zip"), "mine.txt");
  struct Case {
    const char* what;
    std::string text;      // the VEK text the parts carry
    std::string trailer;   // word 12 of the trailer
    std::string restored;  // the file vek makes here
    std::string unpacked;  // where sent.txt comes out; empty: nowhere
  };
  const std::vector<Case> cases = {
      {"a hidden name restored with an underscore", WithRecordedName(Encode("sent.zip", Read(Root("sent.zip"))), ".HID.ZIP"),
       ".HID.ZIP", "_HID.ZIP", "_HID/sent.txt"},
      {"a text under a trailer that names the user's archive", Encode("README.TXT", "read me\r\n"), "MINE.ZIP",
       "README.TXT", ""},
      {"the user's archive in another letter case beside", Encode("DATA.ZIP", Read(Root("sent.zip"))), "DATA.ZIP",
       "DATA.ZIP", "DATA/sent.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Files users = {{"MINE.ZIP", Read(Root("mine.zip"))}, {"data.zip", Read(Root("mine.zip"))}};
    for (const auto& [name, content] : users) Write(name, content);
    Write("SET.!1", OnePart(c.text, c.trailer));
    backend_.Forget();

    RecoverJob(job_, "SET.!1");

    ExpectDone();
    EXPECT_TRUE(Exists(c.restored));
    std::vector<std::string> unpacked;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
      if (entry.path().filename() == "sent.txt" || entry.path().filename() == "mine.txt") {
        unpacked.push_back(entry.path().lexically_relative(".").string());
      }
    }
    EXPECT_EQ(unpacked, c.unpacked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.unpacked})
        << "only what was sent is unpacked, into its own folder";
    ExpectUnchanged(users);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  }
}

}  // namespace
}  // namespace dovetrax
