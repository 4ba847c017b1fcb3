// The split with the real vek gives the same part files, byte for byte, as
// an earlier version of the program made of the same files: kept in
// fixtures/split_set, one folder a case (plain parts, parts with an
// envelope, a text that ends exactly where a part does, and parts of 16 and
// 17 kilobytes, which are cut while the converter writes the text).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/split_job.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

// The bytes the fixtures were made of: the same formula gave them then.
std::string SourceBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + (i >> 3) + (i * i >> 5)) & 0xFF);
  return bytes;
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SplitBytesTest : public JobHarness {};

TEST_F(SplitBytesTest, PartFilesAreThoseAnEarlierVersionMade) {
  ASSERT_FALSE(BinFolder().empty());
  SetPath("/usr/bin:/bin");
  job_.program_folder = BinFolder();
  struct Case {
    const char* folder;
    const char* source;
    std::size_t size;
    std::uint8_t k;
    const char* addressee;
  };
  const std::vector<Case> cases = {
      {"plain", "SET.BIN", 6000, 1, ""},
      {"envelope", "SET.BIN", 6000, 2, "ALL"},
      {"edge", "EDGE.BIN", 1170, 1, ""},
      {"followed", "SET.BIN", 40000, 16, ""},
      {"followed-envelope", "SET.BIN", 40000, 17, "ALL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string here = Root(std::string("made-") + c.folder);
    fs::create_directories(here);
    fs::current_path(here);
    Write(c.source, SourceBytes(c.size));
    SplitJob(job_, c.source, c.addressee, c.k);
    ASSERT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    fs::remove(c.source);
    const std::string kept = std::string(DOVETRAX_SPLIT_SET) + "/" + c.folder;
    ASSERT_EQ(NamesIn(here), NamesIn(kept));
    for (const std::string& name : NamesIn(kept)) EXPECT_TRUE(Read(name) == Read(kept + "/" + name)) << name;
  }
}

}  // namespace
}  // namespace dovetrax
