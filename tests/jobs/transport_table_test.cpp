// One real split set of a 200 KiB binary under a 34-character name, in
// parts of 20 and of 60 kilobytes, with and without the message envelope,
// carried by every transport (the earlier ones and those that wrap, pad,
// re-encode, archive, send as HTML and paste as code), and recovered byte
// for byte both by the full-screen program's job and by the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "jobs/fixtures/transport_harness.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

struct Split {
  const char* what;
  std::uint8_t k;
  const char* addressee;  // empty: no envelope
};

void PrintTo(const Split& split, std::ostream* out) { *out << split.what; }

class TransportTable : public TransportHarness, public ::testing::WithParamInterface<Split> {};

// 34 characters, with the '&' that HTML writes as an entity.
constexpr const char* kName = "tide_&_current_survey_2024_all.bin";
constexpr const char* kStem = "tide_&_current_survey_2024_all";

TEST_P(TransportTable, EveryTransportIsRecoveredOnTheScreenAndOnTheCommandLine) {
  ASSERT_EQ(std::string(kName).size(), 34u);
  const std::string data = RandomBytes(200 * 1024, 21);
  const std::uint32_t parts = SplitInto(kName, data, GetParam().k, GetParam().addressee);
  ASSERT_GE(parts, 4u);
  const std::string program = BinFolder() + "/dovetrax";
  std::vector<const char*> transports(std::begin(kEarlierTransports), std::end(kEarlierTransports));
  transports.insert(transports.end(), std::begin(kLaterTransports), std::end(kLaterTransports));
  for (const char* transport : transports) {
    SCOPED_TRACE(transport);
    Carry(transport, kStem, parts);
    backend_.Forget();

    RecoverJob(job_, std::string(kStem) + ".!1");

    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ") << MessageField(Paused());
    EXPECT_TRUE(Read(kName) == data) << "on the screen";
    fs::remove(kName);

    const std::string command = "'" + program + "' recover '" + kStem + "' 2>messages";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read("messages");
    EXPECT_TRUE(Read(kName) == data) << "on the command line";
    EXPECT_FALSE(Exists(std::string(kStem) + ".VEK"));

    fs::current_path(Root("work"));
    fs::remove_all(Root(std::string("recv-") + transport));
  }
}

const Split kSplits[] = {
    {"k20", 20, ""},
    {"k20_envelope", 20, "ALL"},
    {"k60", 60, ""},
    {"k60_envelope", 60, "ALL SYSOPS"},
};

std::string SplitName(const ::testing::TestParamInfo<Split>& info) { return info.param.what; }

INSTANTIATE_TEST_SUITE_P(Splits, TransportTable, ::testing::ValuesIn(kSplits), SplitName);

}  // namespace
}  // namespace dovetrax
