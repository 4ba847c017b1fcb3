// The same answers given to the full-screen program (the whole shell on the
// headless backend: menu, dialog, job) and to `dovetrax split` write the
// same files, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>

#include "app/shell.h"
#include "platform/headless_backend.h"
#include "platform/pc_keys.h"
#include "support/program_folder.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

// Keys that come after the job: late enough that the job's own waits pass
// without them.
constexpr std::uint64_t kAfterTheJob = 10'000'000;

std::string Bin() { return testing::ProgramFolder(); }

// Every file in the folder, by name.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : testing::EntryNames(folder)) files[name] = testing::ReadFile(folder / name);
  return files;
}

struct Answers {
  const char* mode;
  const char* addressee;  // empty: no message format
  bool block;
  int k;
};

void PrintTo(const Answers& answers, std::ostream* out) { *out << answers.mode; }

class FrontEnds : public ::testing::TestWithParam<Answers> {
 protected:
  void SetUp() override {
    root_ = directory_.path();
    std::string data(40000, '\0');
    std::mt19937 bytes(7);
    for (char& c : data) c = static_cast<char>(bytes());
    for (const char* side : {"screen", "command"}) {
      directory_.MakeDirectory(side);
      directory_.Write(std::string(side) + "/DEMO.ZIP", data);
    }
    previous_ = fs::current_path();
  }
  void TearDown() override { fs::current_path(previous_); }

  // Menu F2, the dialog's questions answered, the job run, then Quit.
  void SplitOnScreen(const Answers& answers) {
    fs::current_path(root_ / "screen");
    HeadlessBackend backend;
    backend.Press(' ');  // ends the credits
    backend.PressExtended(scan::FunctionKey(2));
    backend.Type("DEMO.ZIP");
    backend.Press(key::kEnter);
    if (*answers.addressee != '\0') {
      backend.Press('y');
      backend.Press(answers.block ? 'y' : 'n');
      backend.Type(answers.addressee);
      backend.Press(key::kEnter);
    } else {
      backend.Press('n');
    }
    backend.Type(std::to_string(answers.k));
    backend.Press(key::kEnter);
    backend.Press(key::kEsc, kAfterTheJob);
    backend.Press(key::kEnter, kAfterTheJob);
    EXPECT_EQ(RunApplication(backend, Bin()), 0);
    EXPECT_EQ(backend.PendingEvents(), 0u);
    fs::current_path(previous_);
  }

  int SplitOnCommandLine(const Answers& answers) {
    std::string command = "cd '" + (root_ / "command").string() + "' && '" + Bin() +
                          "/dovetrax' split DEMO.ZIP -k " + std::to_string(answers.k);
    if (*answers.addressee != '\0') command += std::string(" --to '") + answers.addressee + "'";
    if (answers.block) command += " --block";
    return std::system((command + " 2>/dev/null").c_str());
  }

  testing::TempDirectory directory_;
  fs::path root_;
  fs::path previous_;
};

TEST_P(FrontEnds, WriteTheSameFiles) {
  const Answers& answers = GetParam();
  SplitOnScreen(answers);
  ASSERT_EQ(SplitOnCommandLine(answers), 0);
  const std::map<std::string, std::string> screen = Files(root_ / "screen");
  const std::map<std::string, std::string> command = Files(root_ / "command");
  // The source and at least one part or block file.
  ASSERT_GE(screen.size(), 2u);
  EXPECT_EQ(screen.count("DEMO.VEK"), 0u);
  ASSERT_EQ(screen.size(), command.size());
  for (const auto& [name, bytes] : screen) {
    ASSERT_EQ(command.count(name), 1u) << name;
    EXPECT_TRUE(command.at(name) == bytes) << name << " differs";
  }
  EXPECT_EQ(screen.count(answers.block ? "DEMO.BLK" : "DEMO.!2"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FrontEnds,
                         ::testing::Values(Answers{"plain", "", false, 4}, Answers{"envelope", "ALL", false, 3},
                                           Answers{"block", "FIDO ALL", true, 2}),
                         [](const ::testing::TestParamInfo<Answers>& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace dovetrax
