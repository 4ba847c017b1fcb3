// The job dialog's name prompt: the window, the picker, missing files and
// the part a recover starts on.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dialog/job_dialog.h"
#include "dialog/job_dialog_fixture.h"
#include "entry/key_script.h"
#include "platform/pc.h"
#include "support/recording_backend.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST_F(JobDialogTest, WindowTitleAndPromptAtTheirPlaces) {
  dir.Write("work/demo.zip", "PK");
  Split("demo.zip\rn5\r");
  const testing::Shown* at_prompt = FindShown(kNamePrompt);
  ASSERT_NE(at_prompt, nullptr);
  const auto& first = *at_prompt;  // as the first key is read
  const ScreenMemory& screen = first.screen;
  const std::uint8_t frame = Attribute(15, 7);
  EXPECT_EQ(screen.At(5, 9), (Cell{218, frame}));
  EXPECT_EQ(screen.At(75, 13), (Cell{217, frame}));
  EXPECT_EQ(screen.Text(23, 57, 9), kSplitTitle) << "centred between columns 5 and 75";
  EXPECT_EQ(screen.At(23, 9).attribute, frame);
  EXPECT_EQ(screen.At(6, 11), (Cell{' ', frame})) << "the interior left of the input row";
  EXPECT_EQ(InputRow(screen), Padded(kNamePrompt));
  EXPECT_EQ(screen.At(7, 11).attribute, kDialogAttribute);
  EXPECT_EQ(first.cursor.column, 23);
  EXPECT_EQ(first.cursor.row, 11);
  EXPECT_TRUE(ShownAlone("Enter filename: demo.zip")) << "the echo, as typed";
  EXPECT_TRUE(ShownAlone(kExportPrompt));
  EXPECT_TRUE(ShownAlone(kKBytesPrompt));
  EXPECT_TRUE(ShownAlone("Enter number of K-bytes for each part: 5"));
  ExpectSplit("DEMO.ZIP", "", 5);
}

TEST_F(JobDialogTest, EscAtTheNameClosesWithoutMessage) {
  Split("dem\x1b");
  ExpectNoJob();
  ExpectClosedAsBefore();
  EXPECT_EQ(elapsed_, kBeepMs) << "only the Esc beep, no message wait";
  EXPECT_FALSE(PromptEverShown("DOVETRAX"));
}

TEST_F(JobDialogTest, PickerLeftWithEscClosesWithoutMessage) {
  dir.Write("work/demo.zip", "PK");
  Split("\r\x1b");
  ExpectNoJob();
  ExpectClosedAsBefore();  // the Esc went to the picker: nothing is left unread
  EXPECT_EQ(elapsed_, 0u) << "no beep, no message wait";
}

TEST_F(JobDialogTest, PickedFileIsUsedInTheCaseThePickerGives) {
  dir.Write("work/Demo.zip", "PK");
  Split("\r\0O\r" "n5\r"s);  // Enter on an empty name; End and Enter in the picker
  ExpectSplit("Demo.zip", "", 5);
}

TEST_F(JobDialogTest, PickedNameGivesRecoverItsFirstPart) {
  dir.Write("work/Demo.!1", "=== TOP\r\n");
  Recover("\r\0O\r"s);
  ASSERT_TRUE(recover_.has_value());
  EXPECT_EQ(*recover_, "Demo.!1");
  ExpectClosedAsBefore();
}

// A picked name is the file system's UTF-8; the message shows it in code
// page 437 (é is 130).
TEST_F(JobDialogTest, APickedNameInTheMissingFileMessageIsDrawnAsItIs) {
  dir.Write("work/caf\xC3\xA9.zip", "PK");
  Recover("\r\0P\r"s);  // the picker: Down past "..", Enter
  ExpectMessage(kE02 + "caf\x82.!1"s, kE02WaitMs);
  ExpectNoJob();
}

// A character typed outside ASCII arrives in code page 437 (Ç is 128, the
// one the line editor takes) and
// finds the file whose UTF-8 name holds it; the name reaches the job in
// UTF-8, and the message of a missing one shows the characters typed.
TEST_F(JobDialogTest, TypedCodePage437FindsTheUtf8Name) {
  dir.Write("work/\xC3\x87\xC3\x87\xC3\x87.txt", "text");
  dir.Write("work/\xC3\x87\xC3\x87\xC3\x87.!1", "=== TOP\r\n");
  Split("\x80\x80\x80.txt\rn5\r");
  EXPECT_TRUE(ShownAlone("Enter filename: \x80\x80\x80.txt")) << "the echo, as typed";
  ExpectSplit("\xC3\x87\xC3\x87\xC3\x87.TXT", "", 5);
  split_.reset();
  Recover("\x80\x80\x80.txt\r");
  EXPECT_EQ(recover_, "\xC3\x87\xC3\x87\xC3\x87.!1");
  recover_.reset();
  Split("\x80\x80.txt\r");  // ÇÇ.txt is not there
  ExpectMessage(kE02 + "\x80\x80.TXT"s, kE02WaitMs);
}

struct MissingCase {
  const char* what;
  std::string keys;
  bool split_mode;
  std::string shown_name;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.what; }


class MissingFileTest : public JobDialogTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileTest, NamesTheFileWithoutItsDirectory) {
  const MissingCase& c = GetParam();
  dir.MakeDirectory("work/in");
  Run(c.keys, c.split_mode ? kSplitTitle : kRecoverTitle, c.split_mode);
  ExpectMessage(kE02 + c.shown_name, kE02WaitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MissingFileTest,
    ::testing::Values(MissingCase{"split_plain", "nothere.zip\r", true, "NOTHERE.ZIP"},
                      MissingCase{"split_in_directory", "in/nothere.zip\r", true, "NOTHERE.ZIP"},
                      MissingCase{"recover_plain", "file.zip\r", false, "FILE.!1"},
                      MissingCase{"recover_dos_path", "C:\\IN\\FILE.ZIP\r", false, "FILE.!1"},
                      MissingCase{"recover_posix_path", "../in/file.zip\r", false, "FILE.!1"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(JobDialogTest, LongMissingNameStaysInsideTheWindow) {
  const std::string name(51, 'q');
  Split(name + "\r");
  const std::string message = kE02 + std::string(51, 'Q');
  ExpectMessage(message.substr(0, 68), kE02WaitMs);
}

TEST_F(JobDialogTest, AKeyEndsTheMessageEarlyAndIsConsumed) {
  Script(backend, "nothere\r");
  backend.Press(' ', 500);
  Split("");
  EXPECT_TRUE(ShownAlone(kE02 + "NOTHERE"s));
  EXPECT_LT(elapsed_, kE02WaitMs);
  EXPECT_GE(elapsed_, 500u);
  ExpectNoJob();
  ExpectClosedAsBefore();
}

struct RecoverCase {
  const char* what;
  std::string typed;
  std::string part_file;  // created below the temporary directory
  std::string first_part;
};
void PrintTo(const RecoverCase& c, std::ostream* os) { *os << c.what; }


class RecoverNameTest : public JobDialogTest, public ::testing::WithParamInterface<RecoverCase> {};

TEST_P(RecoverNameTest, StartsTheJobOnTheFirstPartFile) {
  const RecoverCase& c = GetParam();
  fs::create_directories(fs::path(dir.Path(c.part_file)).parent_path());
  dir.Write(c.part_file, "=== TOP\r\n");
  state.block_mode = true;
  Recover(c.typed + "\r");
  ASSERT_TRUE(recover_.has_value());
  EXPECT_EQ(*recover_, c.first_part);
  EXPECT_FALSE(split_.has_value());
  EXPECT_TRUE(state.block_mode) << "Recover leaves the block-mode flag alone";
  EXPECT_EQ(windows_at_job_start_, 0);
  EXPECT_TRUE(screen_at_job_start_);
  EXPECT_FALSE(PromptEverShown(kExportPrompt));
  ExpectClosedAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    Names, RecoverNameTest,
    ::testing::Values(RecoverCase{"plain", "file.zip", "work/FILE.!1", "FILE.!1"},
                      RecoverCase{"no_extension", "file", "work/file.!1", "FILE.!1"},
                      RecoverCase{"dos_path", "C:\\IN\\FILE.ZIP", "work/C:/IN/FILE.!1", "C:\\IN\\FILE.!1"},
                      RecoverCase{"posix_path", "../in/file.zip", "in/file.!1", "../IN/FILE.!1"},
                      RecoverCase{"dot_in_directory", "a.b/file", "work/a.b/FILE.!1", "A.B/FILE.!1"},
                      RecoverCase{"part_name_given", "file.!3", "work/file.!1", "FILE.!1"},
                      // Part 1 lost: any other part file of the name, a
                      // parity part too, starts the job.
                      RecoverCase{"first_part_lost", "data.!2", "work/DATA.!2", "DATA.!1"},
                      RecoverCase{"first_part_lost_name_given", "data.bin", "work/DATA.!7", "DATA.!1"},
                      RecoverCase{"only_parity", "data.!p1", "work/DATA.!P1", "DATA.!1"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace dovetrax
