// A split whose parts are K = 4 or more cuts the text while vek writes it
// into the file the split hands it; smaller parts without parity are read
// from it and written whole once it is checked. Its part files are those
// of the cut after the converter, byte for byte (small parts told in the
// status window as the copy tells them, field by field); a text other than
// foreseen, a converter that fails and a stop while the parts are told
// leave no part of it behind but those told whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The status window's report that also notes every field it is told, in
// order.
class FieldLog : public StatusWindowReport {
 public:
  using StatusWindowReport::StatusWindowReport;
  void State(const ShortText& text) override {
    Note("state " + text.str());
    StatusWindowReport::State(text);
  }
  void Destination(const ShortText& name) override {
    Note("destination " + name.str());
    StatusWindowReport::Destination(name);
  }
  void PartFile(std::uint32_t number, const ShortText& name) override {
    Note("part " + std::to_string(number) + " " + name.str());
    StatusWindowReport::PartFile(number, name);
  }
  void TotalParts(std::uint32_t parts) override {
    Note("total parts " + std::to_string(parts));
    StatusWindowReport::TotalParts(parts);
  }
  void FileSize(std::uint64_t kilobytes) override {
    Note("size " + std::to_string(kilobytes));
    StatusWindowReport::FileSize(kilobytes);
  }
  void TotalLines(std::uint64_t lines) override {
    Note("lines " + std::to_string(lines));
    StatusWindowReport::TotalLines(lines);
  }
  void Checksum(const ShortText& digits) override {
    Note("checksum " + digits.str());
    StatusWindowReport::Checksum(digits);
  }
  void ClearLineNumber() override {
    Note("line number cleared");
    StatusWindowReport::ClearLineNumber();
  }
  void Message(MessageLine line, const ShortText& text) override {
    Note("message " + text.str());
    StatusWindowReport::Message(line, text);
  }
  void End(bool succeeded, const ShortText& done_text) override {
    Note(std::string(succeeded ? "done " : "failed ") + done_text.str());
    StatusWindowReport::End(succeeded, done_text);
  }

  std::vector<std::string> fields;

 private:
  void Note(const std::string& line) { fields.push_back(line); }
};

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

  // Splits `bytes` once with the text handed to the converter, into the
  // folder "`way` `name`", and once by the cut after the converter, into
  // "copied `name`": both end done, and their files are the same.
  void ExpectAsCopied(const std::string& way, const std::string& name, const std::string& bytes, std::uint8_t k,
                      const std::string& addressee, std::uint32_t parity = 0) {
    fs::remove(Root("handed"));
    Converter("");
    SplitIn(way + " " + name, bytes, k, addressee, parity);
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    OwnTextConverter();
    SplitIn("copied " + name, bytes, k, addressee, parity);
    EXPECT_EQ(Handed(), "handed\nown\n");
    ExpectSameFiles(way + " " + name, "copied " + name);
  }
};

TEST_F(FollowedCutTest, PartsAreThoseOfTheCutAfterTheConverter) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint8_t k;
    const char* addressee;
    std::uint32_t parity;
    const char* parity_memory = nullptr;  // the parity's budget, when not the default
  };
  const std::vector<Case> cases = {
      {"plain", 300000, 16, "", 0},
      {"one part", 1000, 60, "", 0},
      {"envelope", 120000, 60, "ALL", 0},
      {"a text that ends where a part does", 14 * 16 * 45 - 2 * 45, 16, "", 0},
      {"parity", 200000, 16, "", 2},
      // No group's parity fits the budget beside the cut: all of it is made
      // after the cut, a parity part at a time.
      {"parity made after the cut", 200000, 16, "ALL", 2, "16K"},
      // Two groups, one made beside the cut and one after it.
      {"parity of two groups", 850000, 4, "", 2, "12K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.parity_memory != nullptr) {
      ::setenv("DOVETRAX_PARITY_MEMORY", c.parity_memory, 1);
    } else {
      ::unsetenv("DOVETRAX_PARITY_MEMORY");
    }
    ExpectAsCopied("followed", c.name, Bytes(c.size, c.k), c.k, c.addressee, c.parity);
    if (c.parity > 0) {
      const std::vector<std::string> names = NamesIn(Root(std::string("followed ") + c.name));
      EXPECT_TRUE(std::count(names.begin(), names.end(), "DEMO.!P2") == 1) << c.name;
    }
  }
  ::unsetenv("DOVETRAX_PARITY_MEMORY");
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
  // With parity, the parity parts written beside the trailers go too.
  for (const std::uint32_t parity : {0u, 2u}) {
    SCOPED_TRACE(parity);
    fs::remove(Root("handed"));
    Converter("");
    WatchedReport report(kit_, cursor_);
    JobRun run{report, state_, job_.program_folder};
    report.stop_after_part = 2;
    const std::string folder = "stopped " + std::to_string(parity);
    fs::create_directories(Root(folder));
    fs::current_path(Root(folder));
    Write("DEMO.ZIP", Bytes(100000, 7));  // 10 parts at K = 16

    SplitJob(run, "DEMO.ZIP", "", 16, parity);

    EXPECT_EQ(Handed(), "handed\n");
    EXPECT_EQ(report.messages.back(), "DOVETRAX: F(14) Fata error!   interrupted");
    EXPECT_NE(Read("DEMO.!1").find("Part: 1 of 10"), std::string::npos);
    EXPECT_NE(Read("DEMO.!2").find("Part: 2 of 10"), std::string::npos);
    EXPECT_EQ(NamesIn(Root(folder)), (std::vector<std::string>{"DEMO.!1", "DEMO.!2", "DEMO.ZIP"}));
  }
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
    ExpectAsCopied("whole", c.name, Bytes(c.size, c.k), c.k, c.addressee);
  }
}

TEST_F(FollowedCutTest, SmallPartsWrittenWholeAreToldAsTheCopyTellsThem) {
  const std::string bytes = Bytes(20000, 6);
  std::vector<std::string> told[2];
  for (int copied = 0; copied < 2; ++copied) {
    if (copied == 0) {
      Converter("");
    } else {
      OwnTextConverter();
    }
    FieldLog report(kit_, cursor_);
    JobRun run{report, state_, job_.program_folder};
    const std::string folder = Root(copied == 0 ? "told whole" : "told copied");
    fs::create_directories(folder);
    fs::current_path(folder);
    Write("DEMO.ZIP", bytes);
    SplitJob(run, "DEMO.ZIP", "", 2, 0);
    told[copied] = report.fields;
    // Each state, each part and the end are told, in the same order.
    EXPECT_NE(std::find(told[copied].begin(), told[copied].end(), "part 16 DEMO.!16"), told[copied].end());
    EXPECT_EQ(told[copied].back(), "done Split file DONE        ");
  }
  EXPECT_EQ(Handed(), "handed\nown\n");
  EXPECT_EQ(told[0], told[1]);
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
