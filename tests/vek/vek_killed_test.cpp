// vek ended by a signal in the middle of a large file leaves nothing but
// what was there: its output has no name until it is complete, and the
// named temporary of a file system without unnamed files goes with the
// signal.
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/descriptor_io.h"
#include "support/program_folder.h"
#include "support/temp_directory.h"
#include "vek/file_io.h"
#include "vek_test_support.h"

namespace dovetrax::vek {
namespace {

namespace fs = std::filesystem;
using testing::EntryNames;
using test::RunVek;

constexpr std::uintmax_t kGiB = std::uintmax_t{1} << 30;
// What vek must have written before it is stopped, so that the signal
// lands in the middle of the run.
constexpr long kWrittenBeforeKill = 64L << 20;

pid_t StartVek(const fs::path& directory, const std::string& argument) {
  const std::string program = (fs::path(testing::ProgramFolder()) / "vek").string();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(directory.c_str()) == 0) {
      execl(program.c_str(), "vek", argument.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  return child;
}

// The bytes the process has written so far, from /proc/PID/io.
long BytesWritten(pid_t child) {
  std::ifstream io("/proc/" + std::to_string(child) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

// Runs vek on `argument` and sends `signal` once it is well into its
// output; the wait status of the end.
int KillMidRun(const fs::path& directory, const std::string& argument, int signal) {
  const pid_t child = StartVek(directory, argument);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (BytesWritten(child) < kWrittenBeforeKill && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, signal);
  waitpid(child, &status, 0);
  return status;
}

// A file of zeros that reads fast and takes no room.
void MakeSparseFile(const fs::path& path, std::uintmax_t size) {
  { std::ofstream create(path); }
  fs::resize_file(path, size);
}

TEST(VekKilled, EncodingAGigabyteLeavesOnlyTheSource) {
  testing::TempDirectory scratch;
  MakeSparseFile(scratch.path() / "big.bin", kGiB);
  for (const int signal : {SIGTERM, SIGKILL, SIGINT, SIGHUP}) {
    const int status = KillMidRun(scratch.path(), "big.bin", signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << "vek ended before signal " << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(EntryNames(scratch.path()), std::vector<std::string>{"big.bin"}) << signal;
  }
}

TEST(VekKilled, DecodingLeavesOnlyTheText) {
  testing::TempDirectory scratch;
  MakeSparseFile(scratch.path() / "big.bin", kGiB / 4);
  ASSERT_EQ(RunVek(scratch.path(), {"big.bin"}).status, 0);
  fs::remove(scratch.path() / "big.bin");
  for (const int signal : {SIGTERM, SIGKILL}) {
    const int status = KillMidRun(scratch.path(), "big.VEK", signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << "vek ended before signal " << signal;
    EXPECT_EQ(EntryNames(scratch.path()), std::vector<std::string>{"big.VEK"}) << signal;
  }
}

// The named form, made and written by a child that a signal then ends.
TEST(VekKilled, ANamedTemporaryGoesWithTheSignal) {
  testing::TempDirectory scratch;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(scratch.path().c_str()) != 0) _exit(2);
      TempFile temp;
      int error = 0;
      if (!temp.CreateNamed(error)) _exit(3);
      const std::uint8_t data[] = "half a file";
      if (!WriteAll(temp.fd(), data, sizeof data)) _exit(4);
      if (EntryNames(scratch.path()).size() != 1) _exit(5);
      raise(signal);
      _exit(6);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(EntryNames(scratch.path()), std::vector<std::string>{}) << signal;
  }
}

}  // namespace
}  // namespace dovetrax::vek
