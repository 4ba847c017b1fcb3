// The job dialog's questions after the name: export, block mode, the
// addressee and the K-bytes, and the keys a terminal sends at them; the real
// starters by default, and the input line cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dialog/job_dialog.h"
#include "dialog/job_dialog_fixture.h"
#include "entry/key_script.h"
#include "entry/terminal_keys.h"
#include "platform/pc.h"
#include "support/recording_backend.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using namespace std::string_literals;

// Answers at the two yes/no questions and the addressee; K is always 5.
struct AnswerCase {
  const char* what;
  std::string keys;  // after the file name
  bool block_mode;
  std::string addressee;
  // True when the export question gets a yes; the block and addressee prompts both depend on that
  // one answer.
  bool block_asked;
};
// GoogleTest prints a failing case by this name; without it the struct would appear as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }


class AnswerTest : public JobDialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, ReachTheSplitJob) {
  const AnswerCase& c = GetParam();
  dir.Write("work/demo.zip", "PK");
  // The flag starts as the opposite of what is expected, so the dialog has to set it. Even a no at
  // the export question must turn a leftover true into false.
  state.block_mode = !c.block_mode;  // left by an earlier split
  Split("demo.zip\r" + c.keys + "5\r");
  ExpectSplit("DEMO.ZIP", c.addressee, 5);
  EXPECT_EQ(state.block_mode, c.block_mode);
  EXPECT_EQ(PromptEverShown(kBlockPrompt), c.block_asked);
  EXPECT_EQ(PromptEverShown(kAddresseePrompt), c.block_asked);
  EXPECT_TRUE(backend.tones().empty()) << "no key at a yes/no question is refused";
}

// The s suffix keeps the zero byte that begins an extended key; a plain literal would end there. A
// scan code follows the zero: ? for F5, H for the up arrow. The Esc and "ann" are separate
// literals because a is a hex digit and would be taken into the escape.
INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerTest,
    ::testing::Values(
        AnswerCase{"yes_yes", "YYjoe smith\r", true, "JOE SMITH", true},
        AnswerCase{"small_y_counts", "yyann\r", true, "ANN", true},
        AnswerCase{"yes_no", "YNann\r", false, "ANN", true},
        AnswerCase{"block_esc_is_no", "Y\x1b" "ann\r", false, "ANN", true},
        AnswerCase{"block_enter_is_no", "Y\rann\r", false, "ANN", true},
        AnswerCase{"block_function_key_is_no", "Y\0?ann\r"s, false, "ANN", true},
        AnswerCase{"addressee_trimmed", "Yn  sysop  \r", false, "SYSOP", true},
        AnswerCase{"export_no", "N", false, "", false},
        AnswerCase{"export_esc_is_no", "\x1b", false, "", false},
        AnswerCase{"export_function_key_is_no", "\0?"s, false, "", false},
        AnswerCase{"export_arrow_is_no", "\0H"s, false, "", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(JobDialogTest, YesNoQuestionsShowTheirPromptAndNoEcho) {
  dir.Write("work/demo.zip", "PK");
  Split("demo.zip\ryyann\r5\r");
  EXPECT_TRUE(ShownAlone(kExportPrompt));
  EXPECT_TRUE(ShownAlone(kBlockPrompt)) << "the answer is not echoed and the row is cleared";
  EXPECT_TRUE(ShownAlone(kAddresseePrompt));
  EXPECT_TRUE(ShownAlone("Send Message to Whom?: ann"));
  EXPECT_TRUE(ShownAlone(kKBytesPrompt));
  ExpectSplit("DEMO.ZIP", "ANN", 5);
}

TEST_F(JobDialogTest, WildcardNameThatMatchesIsHandedOnUnchanged) {
  dir.Write("work/demo.zip", "PK");
  Split("*.zip\rn5\r");
  // The pattern is upper-cased like a typed name but not replaced by DEMO.ZIP; the job receives it
  // as a pattern.
  ExpectSplit("*.ZIP", "", 5);
}

struct AddresseeCase {
  const char* what;
  std::string reply;
  // Each beep takes 80 ms of the backend's clock, so ExpectMessage wants 2900 + 80 = 2980 ms for
  // the Esc case and 2900 ms for the others.
  std::size_t beeps;
};
void PrintTo(const AddresseeCase& c, std::ostream* os) { *os << c.what; }


class AddresseeTest : public JobDialogTest, public ::testing::WithParamInterface<AddresseeCase> {};

// A blank addressee is refused even though Enter ended it, and the refusal closes the dialog: no
// K-bytes prompt, no job.
TEST_P(AddresseeTest, RefusedReplyGivesW01) {
  const AddresseeCase& c = GetParam();
  dir.Write("work/demo.zip", "PK");
  Split("demo.zip\ryy" + c.reply);
  ExpectMessage(kW01, kWarningWaitMs, c.beeps);
  EXPECT_FALSE(PromptEverShown(kKBytesPrompt));
}

INSTANTIATE_TEST_SUITE_P(Replies, AddresseeTest,
                         ::testing::Values(AddresseeCase{"esc", "jo\x1b", 1}, AddresseeCase{"empty", "\r", 0},
                                           AddresseeCase{"blanks", "   \r", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

struct KBytesCase {
  const char* what;
  std::string reply;
  int k;                // 0: refused with the message
  const char* message;  // nullptr when the split starts
  std::size_t beeps;
};
void PrintTo(const KBytesCase& c, std::ostream* os) { *os << c.what; }


class KBytesTest : public JobDialogTest, public ::testing::WithParamInterface<KBytesCase> {};

TEST_P(KBytesTest, ReplyGivesKOrAWarning) {
  const KBytesCase& c = GetParam();
  dir.Write("work/demo.zip", "PK");
  Split("demo.zip\rn" + c.reply);
  if (c.message == nullptr) {
    ExpectSplit("DEMO.ZIP", "", c.k);
    EXPECT_EQ(backend.tones().size(), c.beeps);
  } else {
    ExpectMessage(c.message, kWarningWaitMs, c.beeps);
  }
}

// Blanks go first, then the reply is cut to three characters, then it is read as a number from 1
// to 255. So 2 5 5 gives 255, 1234 gives 123, and $100 becomes $10, which is 16. The field takes
// five characters and beeps at a sixth. Esc or an empty reply gives W01; a reply that is no number
// or is out of range gives W02.
INSTANTIATE_TEST_SUITE_P(
    Replies, KBytesTest,
    ::testing::Values(KBytesCase{"first_three_of_four", "1234\r", 123, nullptr, 0},
                      KBytesCase{"five_taken_sixth_beeps", "123456\r", 123, nullptr, 1},
                      KBytesCase{"blanks_removed", "1 2\r", 12, nullptr, 0},
                      KBytesCase{"blanks_removed_before_the_cut", "2 5 5\r", 255, nullptr, 0},
                      KBytesCase{"hex", "$FF\r", 255, nullptr, 0},
                      KBytesCase{"hex_cut_to_three", "$100\r", 16, nullptr, 0},
                      KBytesCase{"plus_sign", "+7\r", 7, nullptr, 0},
                      KBytesCase{"one", "1\r", 1, nullptr, 0},
                      KBytesCase{"letter_after_digits", "12a\r", 0, kW02, 0},
                      KBytesCase{"letters", "abc\r", 0, kW02, 0},
                      KBytesCase{"zero", "0\r", 0, kW02, 0},
                      KBytesCase{"above_255", "999\r", 0, kW02, 0},
                      KBytesCase{"just_above_255", "256\r", 0, kW02, 0},
                      KBytesCase{"negative", "-5\r", 0, kW02, 0},
                      KBytesCase{"sign_alone", "+\r", 0, kW02, 0},
                      KBytesCase{"esc", "\x1b", 0, kW01, 1},
                      KBytesCase{"esc_after_digits", "12\x1b", 0, kW01, 1},
                      KBytesCase{"enter_alone", "\r", 0, kW01, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(JobDialogTest, FunctionKeyAtTheQuestionLeavesNothingForKBytes) {
  dir.Write("work/demo.zip", "PK");
  // The zero byte and the ? are one key, F5, and answer no together. Were the ? left unread, the
  // K-bytes reply would be ?12 and be refused.
  Split("demo.zip\r\0?12\r"s);
  ExpectSplit("DEMO.ZIP", "", 12);
  EXPECT_TRUE(backend.tones().empty());
  EXPECT_TRUE(ShownAlone("Enter number of K-bytes for each part: 12"));
}

// Each class of key as the terminal sends it, answered at a yes/no question.
struct TerminalKeyCase {
  const char* what;
  std::string bytes;
};
void PrintTo(const TerminalKeyCase& c, std::ostream* os) { *os << c.what; }

class TerminalKeyAnswerTest : public JobDialogTest, public ::testing::WithParamInterface<TerminalKeyCase> {};

// At the export question: no, with no beep, and nothing of the key reaches
// the K-bytes reply typed next.
TEST_P(TerminalKeyAnswerTest, MeansNoAtTheExportQuestionAndLeavesNothing) {
  dir.Write("work/demo.zip", "PK");
  // Script queues keys without starting the dialog. The three calls build one sequence, and Split
  // starts the dialog after adding its own keys.
  Script(backend, "demo.zip\r");
  TypeTerminalBytes(backend, GetParam().bytes);
  Split("7\r");
  ExpectSplit("DEMO.ZIP", "", 7);
  // Alt+Y carries the letter y in its bytes and must still count as no.
  EXPECT_FALSE(PromptEverShown(kBlockPrompt));
  EXPECT_TRUE(ShownAlone("Enter number of K-bytes for each part: 7"));
  EXPECT_TRUE(backend.tones().empty());
}

// At the block-mode question: no, and the addressee typed next is whole.
TEST_P(TerminalKeyAnswerTest, MeansNoAtTheBlockQuestionAndLeavesNothing) {
  dir.Write("work/demo.zip", "PK");
  // Set to true so that the false checked below has to come from the answer.
  state.block_mode = true;
  Script(backend, "demo.zip\rY");
  TypeTerminalBytes(backend, GetParam().bytes);
  Split("ann\r5\r");
  ExpectSplit("DEMO.ZIP", "ANN", 5);
  EXPECT_FALSE(state.block_mode);
  EXPECT_TRUE(ShownAlone("Send Message to Whom?: ann"));
  EXPECT_TRUE(backend.tones().empty());
}

// The bytes are as a terminal sends them. no_glyph is the euro sign in UTF-8, three bytes for a
// character that code page 437 lacks; latin1_byte is no complete UTF-8 character by itself. alt_5
// is split in two literals because 5 is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Classes, TerminalKeyAnswerTest,
    ::testing::Values(TerminalKeyCase{"alt_x", "\x1bx"}, TerminalKeyCase{"alt_5", "\x1b" "5"},
                      TerminalKeyCase{"alt_y", "\x1by"}, TerminalKeyCase{"f11", "\x1b[23~"},
                      TerminalKeyCase{"f12", "\x1b[24~"}, TerminalKeyCase{"ctrl_f1", "\x1b[1;5P"},
                      TerminalKeyCase{"shift_f5", "\x1b[15;2~"}, TerminalKeyCase{"alt_f12", "\x1b[24;3~"},
                      TerminalKeyCase{"ctrl_up", "\x1b[1;5A"}, TerminalKeyCase{"keypad_5", "\x1bOu"},
                      TerminalKeyCase{"unknown_sequence", "\x1b[25~"},
                      TerminalKeyCase{"no_glyph", "\xE2\x82\xAC"}, TerminalKeyCase{"latin1_byte", "\xE9"},
                      TerminalKeyCase{"esc_alone", "\x1b"}),
    [](const auto& info) { return std::string(info.param.what); });

// Alt+X at the name, the addressee and the K-bytes prompt beeps and adds
// nothing; the dialog goes on.
TEST_F(JobDialogTest, AltKeysBeepAtEveryPromptAndLeaveTheDialogOpen) {
  dir.Write("work/demo.zip", "PK");
  Script(backend, "demo");
  TypeTerminalBytes(backend, "\x1bx");
  Script(backend, ".zip\rY");
  TypeTerminalBytes(backend, "\x1bOu");  // keypad 5: no
  Script(backend, "a");
  TypeTerminalBytes(backend, "\x1bx");
  Script(backend, "nn\r");
  // The keypad digits must arrive as 1, 2 and 3 with F12 refused between them, which makes K 123.
  TypeTerminalBytes(backend, "\x1bOq\x1b[24~\x1bOr\x1bOs\r");  // keypad 1, F12, keypad 2 and 3
  Split("");
  ExpectSplit("DEMO.ZIP", "ANN", 123);
  // One beep each for Alt+X in the name, Alt+X in the addressee and F12 in the K-bytes; keypad 5
  // at the block question makes none.
  EXPECT_EQ(backend.tones().size(), 3u);
}

TEST_F(JobDialogTest, RealStartersAreTheDefault) {
  const JobStarters real = JobStarters::Real();
  EXPECT_TRUE(real.split);
  EXPECT_TRUE(real.recover);
  Script(backend, "\x1b");
  // Leaves out the starters argument so that the default is used; the fixture's Split would pass
  // the ones that note the job.
  JobDialog(kit, job, kSplitTitle, true);  // Esc: no job is started, real or not
  ExpectClosedAsBefore();
}

TEST(ClearInputLine, BlanksColumns7To74OfRow11InTheCurrentAttribute) {
  HeadlessBackend backend;
  Pc pc(backend);
  Console& console = pc.console();
  console.GotoXY(1, 11);
  console.Write(std::string(80, 'x'));
  // Set after the row is filled, so the x cells keep attribute 7 and the blanked ones can be told
  // apart by 0x70.
  console.SetTextAttr(0x70);
  // Parks the cursor away from row 11, so the position checked at the end is the one
  // ClearInputLine leaves.
  console.GotoXY(40, 3);
  ClearInputLine(console);
  const ScreenMemory& screen = pc.screen();
  EXPECT_EQ(screen.RowText(11), "xxxxxx" + std::string(68, ' ') + "xxxxxx");
  EXPECT_EQ(screen.At(6, 11).attribute, 7);
  EXPECT_EQ(screen.At(7, 11).attribute, 0x70);
  EXPECT_EQ(screen.At(74, 11).attribute, 0x70);
  EXPECT_EQ(screen.At(75, 11).attribute, 7);
  EXPECT_EQ(console.WhereX(), 7);
  EXPECT_EQ(console.WhereY(), 11);
}

}  // namespace
}  // namespace dovetrax
