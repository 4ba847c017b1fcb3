// A split whose parts are K = 4 or more cuts the text while vek writes it
// into the file the split hands it; smaller parts without parity are read
// from it and written whole once it is checked. Its part files are those
// of the cut after the converter, byte for byte; a text other than
// foreseen, a converter that fails and a stop while the parts are told
// leave no part of it behind but those told whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/fixtures/watched_report.h"
#include "jobs/split_job.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Bytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed + (i >> 7)) & 0xFF);
  return bytes;
}

class FollowedCutTest : public JobHarness {
 protected:
  void SetUp() override {
    JobHarness::SetUp();
    ASSERT_FALSE(BinFolder().empty());
    SetPath("/usr/bin:/bin");
    fs::create_directories(Root("conv"));
    job_.program_folder = Root("conv");
  }

  // The converter: the real vek after `before`; it notes whether it was
  // handed a text file.
  void Converter(const std::string& before, const std::string& after = "") {
    Script(Root("conv/vek"), before + "\nif [ -n \"$DOVETRAX_TEXT_FILE\" ]; then echo handed; else echo own; fi >> '" +
                                 Root("handed") + "'\n'" + BinFolder() + "/vek' \"$@\" || exit\n" + after);
  }
  // Without the handed file: vek makes its own text, which the split then
  // cuts after it.
  void OwnTextConverter() { Converter("unset DOVETRAX_TEXT_FILE"); }

  // Splits `source` (holding `bytes`) in a fresh folder; the names left.
  std::vector<std::string> SplitIn(const std::string& folder, const std::string& bytes, std::uint8_t k,
                                   const std::string& addressee = "", std::uint32_t parity = 0) {
    fs::create_directories(Root(folder));
    fs::current_path(Root(folder));
    Write("DEMO.ZIP", bytes);
    SplitJob(job_, "DEMO.ZIP", addressee, k, parity);
    fs::remove("DEMO.ZIP");
    return NamesIn(Root(folder));
  }

  void ExpectSameFiles(const std::string& a, const std::string& b) {
    const std::vector<std::string> names = NamesIn(Root(a));
    ASSERT_EQ(names, NamesIn(Root(b)));
    for (const std::string& name : names) {
      EXPECT_TRUE(Read(Root(a) + "/" + name) == Read(Root(b) + "/" + name)) << name;
    }
  }

  std::string Handed() { return Read(Root("handed")); }
};

TEST_F(FollowedCutTest, PartsAreThoseOfTheCutAfterTheConverter) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint8_t k;
    const char* addressee;
    std::uint32_t parity;
  };
  const std::vector<Case> cases = {
      {"plain", 300000, 16, "", 0},
      {"one part", 1000, 60, "", 0},
      {"envelope", 120000, 60, "ALL", 0},
      {"a text that ends where a part does", 14 * 16 * 45 - 2 * 45, 16, "", 0},
      {"parity", 200000, 16, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Root("handed"));
    const std::string bytes = Bytes(c.size, c.k);
    Converter("");
    SplitIn(std::string("followed ") + c.name, bytes, c.k, c.addressee, c.parity);
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    OwnTextConverter();
    SplitIn(std::string("copied ") + c.name, bytes, c.k, c.addressee, c.parity);
    EXPECT_EQ(Handed(), "handed\nown\n");
    ExpectSameFiles(std::string("followed ") + c.name, std::string("copied ") + c.name);
  }
}

TEST_F(FollowedCutTest, ATextOtherThanForeseenIsCutAfterTheConverter) {
  // The source grows between the split's look at it and the converter's
  // read: the text is longer than its layout said.
  const std::string bytes = Bytes(100000, 3);
  Converter("printf 'more' >> \"$1\"");
  const std::vector<std::string> grown = SplitIn("grown", bytes, 16);
  OwnTextConverter();
  SplitIn("expected", bytes + "more", 16);
  EXPECT_EQ(Handed(), "handed\nown\n");
  ExpectSameFiles("grown", "expected");
}

TEST_F(FollowedCutTest, AConverterThatFailsAfterWritingLeavesNoPart) {
  Converter("", "exit 1");
  const std::vector<std::string> left = SplitIn("failed", Bytes(100000, 5), 16);
  EXPECT_EQ(Handed(), "handed\n");
  EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const std::string& n) { return n.starts_with("DEMO.!"); }))
      << left.size();
}

TEST_F(FollowedCutTest, AStopWhileThePartsAreToldKeepsThoseTold) {
  Converter("");
  WatchedReport report(kit_, cursor_);
  JobRun run{report, state_, job_.program_folder};
  report.stop_after_part = 2;
  fs::create_directories(Root("stopped"));
  fs::current_path(Root("stopped"));
  Write("DEMO.ZIP", Bytes(100000, 7));  // 10 parts at K = 16

  SplitJob(run, "DEMO.ZIP", "", 16, 0);

  EXPECT_EQ(Handed(), "handed\n");
  EXPECT_EQ(report.messages.back(), "DOVETRAX: F(14) Fata error!   interrupted");
  EXPECT_NE(Read("DEMO.!1").find("Part: 1 of 10"), std::string::npos);
  EXPECT_NE(Read("DEMO.!2").find("Part: 2 of 10"), std::string::npos);
  EXPECT_EQ(NamesIn(Root("stopped")), (std::vector<std::string>{"DEMO.!1", "DEMO.!2", "DEMO.ZIP"}));
}

TEST_F(FollowedCutTest, SmallPartsWrittenWholeAreThoseOfTheCutAfterTheConverter) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint8_t k;
    const char* addressee;
  };
  const std::vector<Case> cases = {
      {"K = 1", 30000, 1, ""},
      {"K = 2 with an envelope", 40000, 2, "ALL"},
      {"K = 3, a text that ends where a part does", 14 * 3 * 45 * 20 - 2 * 45, 3, ""},
      {"one part", 100, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Root("handed"));
    const std::string bytes = Bytes(c.size, c.k);
    Converter("");
    SplitIn(std::string("whole ") + c.name, bytes, c.k, c.addressee);
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    OwnTextConverter();
    SplitIn(std::string("copied ") + c.name, bytes, c.k, c.addressee);
    EXPECT_EQ(Handed(), "handed\nown\n");
    ExpectSameFiles(std::string("whole ") + c.name, std::string("copied ") + c.name);
  }
}

TEST_F(FollowedCutTest, SmallPartsOfATextOtherThanForeseenAreCutAfterTheConverter) {
  const std::string bytes = Bytes(20000, 4);
  Converter("printf 'more' >> \"$1\"");
  SplitIn("grown", bytes, 2);
  OwnTextConverter();
  SplitIn("expected", bytes + "more", 2);
  EXPECT_EQ(Handed(), "handed\nown\n");
  ExpectSameFiles("grown", "expected");
}

TEST_F(FollowedCutTest, AStopWhileSmallPartsAreToldKeepsThoseTold) {
  Converter("");
  WatchedReport report(kit_, cursor_);
  JobRun run{report, state_, job_.program_folder};
  report.stop_after_part = 2;
  fs::create_directories(Root("stopped"));
  fs::current_path(Root("stopped"));
  Write("DEMO.ZIP", Bytes(20000, 8));  // 16 parts at K = 2

  SplitJob(run, "DEMO.ZIP", "", 2, 0);

  EXPECT_EQ(Handed(), "handed\n");
  EXPECT_EQ(report.messages.back(), "DOVETRAX: F(14) Fata error!   interrupted");
  EXPECT_NE(Read("DEMO.!2").find("Part: 2 of 16"), std::string::npos);
  EXPECT_EQ(NamesIn(Root("stopped")), (std::vector<std::string>{"DEMO.!1", "DEMO.!2", "DEMO.ZIP"}));
}

}  // namespace
}  // namespace dovetrax
