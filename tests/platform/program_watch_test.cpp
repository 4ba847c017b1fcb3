// Watching a program the command line runs: how far it has read the file
// it was given, told while it runs, from the offset of its descriptor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/program_file_offset.h"
#include "platform/program_passthrough.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

TEST(ProgramWatchTest, TheOffsetOfTheFileTheProgramReadsIsToldWhileItRuns) {
  testing::TempDirectory dir;
  dir.Write("input", std::string(100000, 'x'));
  // Reads 30000 bytes of the file on descriptor 5, waits, then 30000 more.
  const std::string script =
      "exec 5<\"$0\"; dd bs=30000 count=1 <&5 >/dev/null 2>&1; sleep 0.4; "
      "dd bs=30000 count=1 <&5 >/dev/null 2>&1; sleep 0.4";
  std::vector<std::uint64_t> seen;
  const ProgramRun run = RunPassingOutput(
      "/bin/sh", {"-c", script, dir.Path("input")}, [](std::string_view) {},
      [&](int pid) {
        if (const auto offset = ProgramFileOffset(pid, dir.Path("input"))) seen.push_back(*offset);
      });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(std::find(seen.begin(), seen.end(), 30000u), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 60000u), seen.end());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
  EXPECT_FALSE(ProgramFileOffset(static_cast<int>(::getpid()), dir.Path("input"))) << "this program holds none";
}

}  // namespace
}  // namespace dovetrax
