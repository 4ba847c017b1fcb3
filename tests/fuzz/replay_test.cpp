// Every input kept for a fuzz target, seeds and the inputs of faults found
// and mended alike, runs through the target's entry function again: a
// broken invariant fails the test and names the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_check.h"
#include "fuzz/targets/fuzz_targets.h"

namespace dovetrax::fuzz {
namespace {

namespace fs = std::filesystem;

struct Target {
  const char* folder;  // below fuzz/regressions/
  void (*entry)(const std::uint8_t*, std::size_t);
};

// The folder also serves as the test's name suffix, so it must be unique and hold only letters,
// digits and underscores.
const Target kTargets[] = {
    {"part_reader", FuzzPartReader},
    {"line_mender", FuzzLineMender},
    {"message_reader", FuzzMessageReader},
    {"parity_reader", FuzzParityReader},
    {"vek_decoder", FuzzVekDecoder},
    {"key_decoder", FuzzKeyDecoder},
    {"whole_number", FuzzWholeNumber},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Target's namespace;
// otherwise a failure would print the struct's raw bytes.
void PrintTo(const Target& target, std::ostream* out) { *out << target.folder; }

// A type of its own, so that the replay loop catches broken invariants and no other exception.
struct BrokenInvariant : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Throw(const char* what) { throw BrokenInvariant(what); }

// Directory order is unspecified; sorting makes runs repeatable. Subfolders are not entered.
std::vector<fs::path> KeptInputs(const fs::path& folder) {
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// The handler is set for the length of one test, and TearDown resets it even when an ASSERT ends
// the body early.
class ReplayTest : public ::testing::TestWithParam<Target> {
 protected:
  void SetUp() override { SetFailureHandler(Throw); }
  void TearDown() override { SetFailureHandler(nullptr); }
};

TEST_P(ReplayTest, EveryKeptInputHoldsTheInvariants) {
  const fs::path folder = fs::path(DOVETRAX_FUZZ_REGRESSIONS) / GetParam().folder;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  const std::vector<fs::path> inputs = KeptInputs(folder);
  // Without this an empty folder would pass with nothing replayed.
  ASSERT_FALSE(inputs.empty()) << "no input kept in " << folder;
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    } catch (const BrokenInvariant& broken) {
      // Records the failure without leaving the loop, so the remaining inputs still run.
      ADD_FAILURE() << input.filename().string() << ": " << broken.what();
    }
  }
}

// Ends the test name in the folder, such as part_reader, instead of an index.
std::string FolderName(const ::testing::TestParamInfo<Target>& info) { return info.param.folder; }

INSTANTIATE_TEST_SUITE_P(Targets, ReplayTest, ::testing::ValuesIn(kTargets), FolderName);

}  // namespace
}  // namespace dovetrax::fuzz
