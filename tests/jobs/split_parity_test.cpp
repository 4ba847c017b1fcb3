// A split with parity: the data parts exactly as without, the parity parts
// after them within K kilobytes, a block file that a reader of the part
// format alone reads as if there were no parity, and lost parts rebuilt
// from the parity parts written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/fixtures/part_texts.h"
#include "jobs/fixtures/plain_part_reader.h"
#include "jobs/recover_job.h"
#include "jobs/split_job.h"
#include "parity/fixtures/parity_sets.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

// Each test here splits the same 60000 bytes with the real vek in a folder of its own, then
// compares, reads back or recovers what the split left there. SplitIn changes the current
// directory and leaves it changed, so bare names such as "DEMO.!1" mean the folder split last,
// while Root() names reach the earlier ones. The counts and checksum in state_ belong to the last
// job alone: save them before splitting again.
class SplitParityTest : public JobHarness {
 protected:
  void SetUp() override {
    JobHarness::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
    // converter's folder.
    ASSERT_FALSE(BinFolder().empty());
    SetPath("/usr/bin:/bin");
    job_.program_folder = BinFolder();
    // The term i * 7919 alone would repeat every 256 bytes; i / 13 shifts the pattern slowly so
    // that stretches of the data differ. At i = 13 the byte is (102947 + 1) % 256 = 36.
    for (int i = 0; i < 60000; ++i) data_ += static_cast<char>((i * 7919 + i / 13) % 256);
  }

  // Splits a copy of the data in a folder of its own.
  void SplitIn(const std::string& folder, std::uint8_t k, std::uint32_t parity, const std::string& addressee = "",
               bool block = false) {
    fs::create_directories(Root(folder));
    fs::current_path(Root(folder));
    Write("DEMO.ZIP", data_);
    // Set on each call, since state_ outlives the split and a block mode left on would carry over
    // to the next one.
    state_.block_mode = block;
    SplitJob(job_, "DEMO.ZIP", addressee, k, parity);
  }

  // The prefix decides what is listed: "DEMO.!" takes data and parity parts alike, "DEMO.!P" the
  // parity parts alone. Directory order is unspecified, hence the sort; it goes by text, so
  // DEMO.!10 comes before DEMO.!2.
  std::vector<std::string> Files(const std::string& folder, const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Root(folder))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string data_;
};

TEST_F(SplitParityTest, DataPartsAreAsWithoutParityAndParityPartsFollowWithinK) {
  SplitIn("plain", 4, 0);
  // Kept now because the second split overwrites state_. The count covers data parts only, which
  // is why it must be equal with parity on.
  const std::uint32_t parts = state_.total_parts;
  SplitIn("parity", 4, 3);
  ASSERT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
  ASSERT_EQ(state_.total_parts, parts);
  // At least twelve parts, so names with two digits are compared as well.
  ASSERT_GT(parts, 11u);
  for (std::uint32_t i = 1; i <= parts; ++i) {
    const std::string name = "DEMO.!" + std::to_string(i);
    EXPECT_EQ(Read(Root("parity/" + name)), Read(Root("plain/" + name))) << name;
  }
  EXPECT_TRUE(Files("plain", "DEMO.!P").empty());
  EXPECT_FALSE(Exists(Root("parity/DEMO.VEK")));
  const std::vector<std::string> parity = Files("parity", "DEMO.!P");
  ASSERT_FALSE(parity.empty());
  // The parity files are numbered from 1: if there are three, DEMO.!P3 must be among them, and a
  // set of P1, P2 and P4 would fail here.
  EXPECT_TRUE(Exists(Root("parity/DEMO.!P" + std::to_string(parity.size()))));
  for (const std::string& name : parity) EXPECT_LE(fs::file_size(Root("parity/" + name)), 4u * 1024u) << name;
}

// The lines of a file by the reading rules.
std::vector<std::string> FileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", pos);
    // Without a further line end, end - pos is a huge count that substr cuts to the rest of the
    // bytes, and the next step ends the loop. A closing line end adds no empty line:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end == std::string::npos ? bytes.size() : end + 2;
  }
  return lines;
}

TEST_F(SplitParityTest, LostPartsAreRebuiltFromTheParityPartsWritten) {
  SplitIn("parity", 4, 2, "ALL");
  const std::uint32_t parts = state_.total_parts;
  std::vector<std::string> bodies;
  for (std::uint32_t i = 1; i <= parts; ++i) {
    // The bodies without their framing serve twice: as the parts that arrive, and as the measure
    // for the rebuilt ones.
    bodies.push_back(ReadPartsPlainly(Read("DEMO.!" + std::to_string(i))).text);
  }
  // The set's name carries the checksum with its 0x, together with the part count and the file
  // name.
  const std::string token = "0x" + state_.checksum_text.str();
  std::vector<std::vector<std::string>> parity;
  for (const std::string& name : Files("parity", "DEMO.!P")) {
    parity.push_back(FileLines(Read(name)));
    EXPECT_EQ(ReadParityLines(parity.back()).parts.size(), 1u) << name;
  }
  Arrived came;
  for (const std::string& body : bodies) came.emplace_back(body);
  // An empty entry stands for a lost part. Entries count from 0, so these are part 2 and the last
  // part: two losses against parity of 2.
  came[1].reset();
  came[parts - 1].reset();
  const Recovered r = Recover(ParitySetName{ShortText(token), parts, "DEMO.ZIP"}, parity, came);
  EXPECT_TRUE(r.plan.damaged.empty());
  ASSERT_EQ(r.plan.shortfall, 0u);
  ASSERT_TRUE(r.rebuilt);
  // Only the lost parts come back, in ascending order, so index 0 is part 2 and index 1 the last
  // part.
  ASSERT_EQ(r.bodies.size(), 2u);
  EXPECT_EQ(r.bodies[0], bodies[1]);
  EXPECT_EQ(r.bodies[1], bodies[parts - 1]);
}

TEST_F(SplitParityTest, ABlockFileWithParityReadsAsWithoutToAReaderOfThePartFormatAlone) {
  SplitIn("plain", 5, 0, "ALL", true);
  SplitIn("parity", 5, 3, "ALL", true);
  const std::string plain_block = Read(Root("plain/DEMO.BLK"));
  const std::string parity_block = Read(Root("parity/DEMO.BLK"));
  ASSERT_GT(parity_block.size(), plain_block.size());
  // Parity may only be appended: the block file must begin with the very bytes of the one made
  // without it.
  EXPECT_EQ(parity_block.substr(0, plain_block.size()), plain_block);
  EXPECT_TRUE(Files("parity", "DEMO.!").empty());

  const PlainRead read = ReadPartsPlainly(parity_block);
  const PlainRead plain = ReadPartsPlainly(plain_block);
  EXPECT_EQ(read.text, plain.text);
  EXPECT_EQ(read.trailers, plain.trailers);
  // The first trailer itself states the number of parts and the text's checksum, so the reading is
  // held against the block file's own words as well as against the plain one.
  EXPECT_EQ(std::to_string(read.trailers), PlainWord(read.first_trailer, 10));
  EXPECT_EQ("0x" + ChecksumText(read.text), PlainWord(read.first_trailer, 6));
  // The text it rebuilt turns back into the file that was sent.
  fs::create_directories(Root("back"));
  // A fresh folder without DEMO.ZIP, so the file compared at the end can only be the one vek makes
  // from the text.
  fs::current_path(Root("back"));
  Write("DEMO.VEK", read.text);
  EXPECT_EQ(std::system((BinFolder() + "/vek DEMO.VEK >vek.out 2>&1").c_str()), 0);
  EXPECT_TRUE(Read("DEMO.ZIP") == data_) << Read("vek.out");
}

TEST_F(SplitParityTest, ParityWithKBelow4IsRefusedBeforeAnyPartIsWritten) {
  SplitIn("small", 3, 2);
  EXPECT_EQ(MessageField(Paused()), "DOVETRAX: F(11) Fata error!   no room for parity");
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 22), "PRESS ANY KEY ...     ");
  EXPECT_TRUE(Files("small", "DEMO.!").empty());
}

}  // namespace
}  // namespace dovetrax

namespace dovetrax {
namespace {

// Recover with parity, headless: the set split with parity in one folder,
// some of its parts lost or damaged in another.
class RecoverParityTest : public SplitParityTest {
 protected:
  // Splits with parity and copies every file of the set to "in".
  std::uint32_t SendWithParity(std::uint32_t parity) {
    SplitIn("send", 4, parity);
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Split file DONE        ");
    const std::uint32_t parts = state_.total_parts;
    fs::create_directories(Root("in"));
    // DEMO.ZIP stays behind in "send", so a DEMO.ZIP found in "in" was made by the recovery.
    for (const std::string& name : Files("send", "DEMO.!")) fs::copy(Root("send/" + name), Root("in/" + name));
    fs::current_path(Root("in"));
    return parts;
  }

  void RecoverHere() {
    backend_.Forget();
    // The set is named by its first part even in the test where that file is gone.
    RecoverJob(job_, "DEMO.!1");
  }

  // Row 17 inside the frame, where the most urgent line naming parts stands.
  std::string PartsLine() {
    // Trailing blanks go, so a comparison covers the whole row and an empty row gives "".
    std::string text = ScreenText(Paused(), 7, 17, 68);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

TEST_F(RecoverParityTest, LostAndDamagedPartsAreRebuiltFromParity) {
  const std::uint32_t parts = SendWithParity(2);
  fs::remove("DEMO.!2");
  // A changed character in a body line of part 5.
  std::string five = Read("DEMO.!5");
  // From the end of the TOP line, 2 bytes skip the line end and 8 more reach the ninth character
  // of the next line. The swap below changes it whatever it was.
  const std::size_t at = five.find("\r\n", five.find("=== TOP")) + 10;
  five[at] = five[at] == 'A' ? 'B' : 'A';
  Write("DEMO.!5", five);
  RecoverHere();
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ");
  EXPECT_EQ(PartsLine(), "DOVETRAX: rebuilt parts 2, 5 from parity");
  EXPECT_TRUE(Read("DEMO.ZIP") == data_);
  EXPECT_FALSE(Exists("DEMO.VEK"));
  // A rebuilt part goes into the text only; it is not written back as a part file.
  EXPECT_FALSE(Exists("DEMO.!2"));
  EXPECT_GT(parts, 5u);
}

TEST_F(RecoverParityTest, EveryLossParityCoversIsRebuilt) {
  const std::uint32_t parts = SendWithParity(3);
  fs::remove("DEMO.!3");
  fs::remove("DEMO.!4");
  fs::remove("DEMO.!" + std::to_string(parts));
  RecoverHere();
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ");
  // Neighbouring numbers are joined into a range: in a set of 20 parts the row reads "rebuilt
  // parts 3-4, 20 from parity".
  EXPECT_EQ(PartsLine(), "DOVETRAX: rebuilt parts 3-4, " + std::to_string(parts) + " from parity");
  EXPECT_TRUE(Read("DEMO.ZIP") == data_);
}

TEST_F(RecoverParityTest, ALostFirstPartIsRebuiltAndWithoutParityNamedAsMissing) {
  const std::uint32_t parts = SendWithParity(2);
  fs::remove("DEMO.!1");
  RecoverHere();
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ");
  EXPECT_EQ(PartsLine(), "DOVETRAX: rebuilt part 1 from parity");
  EXPECT_TRUE(Read("DEMO.ZIP") == data_);

  // The file from the first recovery must go, or the last check would find it.
  fs::remove("DEMO.ZIP");
  for (const std::string& name : Files("in", "DEMO.!P")) fs::remove(name);
  RecoverHere();
  EXPECT_EQ(MessageField(Paused()), "DOVETRAX: F(04) Fata error!   DEMO.!1 missing.");
  EXPECT_EQ(PartsLine(), "DOVETRAX: missing part 1 of " + std::to_string(parts));
  EXPECT_FALSE(Exists("DEMO.ZIP"));
}

TEST_F(RecoverParityTest, TooFewPartsAreNamedWithHowManyMoreAreNeeded) {
  SendWithParity(1);
  fs::remove("DEMO.!2");
  fs::remove("DEMO.!3");
  RecoverHere();
  EXPECT_EQ(MessageField(Paused()), "DOVETRAX: F(04) Fata error!   DEMO.!2 missing.");
  // The total is worked out from what arrived: part_number less one, plus the two parts removed.
  // For a set of 20 parts, part_number is 19, and 19 - 1 + 2 = 20.
  EXPECT_EQ(PartsLine(), "DOVETRAX: missing parts 2-3 of " + std::to_string(state_.part_number - 1 + 2) +
                             "; 1 more parity part needed");
  EXPECT_FALSE(Exists("DEMO.ZIP"));
}

TEST_F(RecoverParityTest, ARebuiltSetThatFailsTheTextsChecksIsNotTakenAndItsLostPartIsNamed) {
  // Parity made by one who had the set, over its parts with part 2 of
  // another text of the same size in its place: part 2 comes back sound by
  // its own line checks, but the text is not the sender's.
  const std::uint32_t parts = SendWithParity(2);
  fs::create_directories(Root("other"));
  fs::current_path(Root("other"));
  std::string other = data_;
  // Every seventh byte changes and the size stays, so the other text falls into the same number of
  // parts.
  for (std::size_t i = 0; i < other.size(); i += 7) other[i] = static_cast<char>(other[i] ^ 0x5A);
  Write("DEMO.ZIP", other);
  SplitJob(job_, "DEMO.ZIP", "", 4, 0);
  ASSERT_EQ(state_.total_parts, parts);
  const std::string other_two = ReadPartsPlainly(Read("DEMO.!2")).text;
  fs::current_path(Root("in"));
  ParityFixtureSet forged;
  for (std::uint32_t i = 1; i <= parts; ++i) {
    forged.bodies.push_back(FileLines(i == 2 ? other_two : ReadPartsPlainly(Read("DEMO.!" + std::to_string(i))).text));
  }
  const std::string first = Read("DEMO.!1");
  const std::size_t token = first.find("CRC: 0x") + 7;
  // The token here is the digits without 0x: "CRC: 0x1F Parts" gives "1F". Bodies and framing are
  // both filled in before AddParity makes the parity parts from them.
  forged.framing = ParityFraming{"", "DEMO.ZIP", ShortText(first.substr(token, first.find(' ', token) - token))};
  AddParity(forged, 2, 4);
  // The sender's parity parts are cleared first, so that none can remain beside the new ones.
  for (const std::string& name : Files("in", "DEMO.!P")) fs::remove(name);
  for (std::uint32_t j = 1; j <= forged.parity_parts.size(); ++j) {
    std::string bytes;
    for (const std::string& line : forged.parity_parts[j - 1]) bytes += line + "\r\n";
    Write("DEMO.!P" + std::to_string(j), bytes);
  }
  fs::remove("DEMO.!2");
  RecoverHere();
  // The first 30 characters end just before the message's own words, so only the code F(05) is
  // held fast.
  EXPECT_EQ(MessageField(Paused()).substr(0, 30), "DOVETRAX: F(05) Fata error!   ");
  EXPECT_EQ(PartsLine(), "DOVETRAX: missing part 2 of " + std::to_string(parts));
  EXPECT_FALSE(Exists("DEMO.ZIP"));
}

TEST_F(RecoverParityTest, NothingMissingReadsNoParityAndLostParityPartsDoNotMatter) {
  SendWithParity(2);
  fs::remove("DEMO.!P1");
  RecoverHere();
  EXPECT_EQ(ScreenText(Paused(), 20, 7, 23), "Recover file DONE      ");
  // With all data parts present, the row names neither missing nor rebuilt parts, although a
  // parity part is gone.
  EXPECT_EQ(PartsLine(), "");
  EXPECT_TRUE(Read("DEMO.ZIP") == data_);
}

}  // namespace
}  // namespace dovetrax
