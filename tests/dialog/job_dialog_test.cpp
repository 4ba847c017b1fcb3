#include "dialog/job_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "entry/key_script.h"
#include "entry/terminal_keys.h"
#include "platform/pc.h"
#include "support/recording_backend.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr char kSplitTitle[] = " SPLIT (ESC-Quit, ENTER-Directory) ";
constexpr char kRecoverTitle[] = " RECOVER (ESC-Quit), ENTER-Directory ";
constexpr char kNamePrompt[] = "Enter filename: ";
constexpr char kExportPrompt[] = "Require Export Mensage format? [Y/N]: ";
constexpr char kBlockPrompt[] = "Use block mode for export? [Y/N]: ";
constexpr char kAddresseePrompt[] = "Send Message to Whom?: ";
constexpr char kKBytesPrompt[] = "Enter number of K-bytes for each part: ";
constexpr char kW01[] = "DOVETRAX: (W01) Warninig!   error on input line.";
constexpr char kW02[] = "DOVETRAX: (W02) Warninig!   Invalid K-bytes expression.";
constexpr char kE02[] = "DOVETRAX: (E02) can't find: ";
constexpr std::uint8_t kDialogAttribute = 112;
constexpr std::uint64_t kBeepMs = 80;
constexpr std::uint64_t kE02WaitMs = 1900;  // WaitKey(2000): 19 pauses of 100 ms
constexpr std::uint64_t kWarningWaitMs = 2900;

struct SplitCall {
  std::string source;
  std::string addressee;
  int k;
};

// The input row as the user sees it: columns 7..74 of row 11.
std::string InputRow(const ScreenMemory& screen) { return screen.Text(7, 74, 11); }

std::string Padded(std::string text) {
  text.resize(68, ' ');
  return text;
}

class JobDialogTest : public ::testing::Test {
 protected:
  JobDialogTest() {
    dir.MakeDirectory("work");
    previous_directory_ = fs::current_path();
    fs::current_path(dir.Path("work"));
    PaintDesktop();
    before_ = pc.screen();
    starters_.split = [this](JobContext&, const ShortText& source, const ShortText& addressee,
                             std::uint8_t k) {
      split_ = SplitCall{source.str(), addressee.str(), k};
      NoteJobStart();
    };
    starters_.recover = [this](JobContext&, const ShortText& first_part) {
      recover_ = first_part.str();
      NoteJobStart();
    };
  }
  ~JobDialogTest() override { fs::current_path(previous_directory_); }

  // Something under the window that it must give back.
  void PaintDesktop() {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        pc.screen().Put(column, row, Cell{static_cast<std::uint8_t>('A' + (row + column) % 26), 0x1E});
      }
    }
  }
  void NoteJobStart() {
    windows_at_job_start_ = kit.WindowCount();
    screen_at_job_start_ = pc.screen() == before_;
  }

  void Split(std::string_view keys) { Run(keys, kSplitTitle, true); }
  void Recover(std::string_view keys) { Run(keys, kRecoverTitle, false); }
  void Run(std::string_view keys, const char* title, bool split_mode) {
    Script(backend, keys);
    const std::uint64_t start = backend.NowMs();
    JobDialog(kit, job, title, split_mode, starters_);
    elapsed_ = backend.NowMs() - start;
  }

  // True when some screen shown had exactly this on the input row, all in
  // the dialog's attribute.
  bool ShownAlone(const std::string& text) const { return FindShown(text) != nullptr; }
  const testing::Shown* FindShown(const std::string& text) const {
    for (const auto& s : backend.shown()) {
      if (InputRow(s.screen) != Padded(text)) continue;
      bool in_attribute = true;
      for (int column = 7; column <= 74; ++column) {
        in_attribute = in_attribute && s.screen.At(column, 11).attribute == kDialogAttribute;
      }
      if (in_attribute) return &s;
    }
    return nullptr;
  }
  bool PromptEverShown(const std::string& prompt) const {
    for (const auto& s : backend.shown()) {
      if (InputRow(s.screen).starts_with(prompt)) return true;
    }
    return false;
  }

  // The window is gone, the cursor shows again and nothing is left to read.
  void ExpectClosedAsBefore() {
    EXPECT_EQ(kit.WindowCount(), 0);
    EXPECT_TRUE(pc.screen() == before_) << "the screen under the window is given back";
    EXPECT_FALSE(cursor.hidden());
    EXPECT_TRUE(pc.console().cursor().visible());
    EXPECT_EQ(backend.PendingEvents(), 0u);
  }
  void ExpectNoJob() {
    EXPECT_FALSE(split_.has_value());
    EXPECT_FALSE(recover_.has_value());
  }
  // A message on the input row with the cursor hidden, held for its wait.
  void ExpectMessage(const std::string& message, std::uint64_t wait_ms, std::size_t beeps = 0) {
    const testing::Shown* shown = FindShown(message);
    ASSERT_NE(shown, nullptr) << "message not shown: " << message;
    EXPECT_FALSE(shown->cursor.visible()) << "the cursor is hidden under a message";
    EXPECT_EQ(InputRow(backend.shown().back().screen), Padded(message)) << "the message is the last thing shown";
    EXPECT_EQ(elapsed_, wait_ms + beeps * kBeepMs);
    ExpectNoJob();
    ExpectClosedAsBefore();
  }
  void ExpectSplit(const std::string& source, const std::string& addressee, int k) {
    ASSERT_TRUE(split_.has_value()) << "no split started";
    EXPECT_EQ(split_->source, source);
    EXPECT_EQ(split_->addressee, addressee);
    EXPECT_EQ(split_->k, k);
    EXPECT_FALSE(recover_.has_value());
    EXPECT_EQ(windows_at_job_start_, 0) << "the window is closed before the job starts";
    EXPECT_TRUE(screen_at_job_start_);
    ExpectClosedAsBefore();
  }

  TempDirectory dir;
  testing::RecordingBackend backend;
  Pc pc{backend};
  Kit kit{pc};
  CursorControl cursor{pc.console()};
  JobState state;
  JobContext job{kit, cursor, state, ""};
  std::optional<SplitCall> split_;
  std::optional<std::string> recover_;
  std::uint64_t elapsed_ = 0;

  fs::path previous_directory_;
  ScreenMemory before_;
  JobStarters starters_;
  int windows_at_job_start_ = -1;
  bool screen_at_job_start_ = false;
};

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

// Answers at the two yes/no questions and the addressee; K is always 5.
struct AnswerCase {
  const char* what;
  std::string keys;  // after the file name
  bool block_mode;
  std::string addressee;
  bool block_asked;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }


class AnswerTest : public JobDialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, ReachTheSplitJob) {
  const AnswerCase& c = GetParam();
  dir.Write("work/demo.zip", "PK");
  state.block_mode = !c.block_mode;  // left by an earlier split
  Split("demo.zip\r" + c.keys + "5\r");
  ExpectSplit("DEMO.ZIP", c.addressee, 5);
  EXPECT_EQ(state.block_mode, c.block_mode);
  EXPECT_EQ(PromptEverShown(kBlockPrompt), c.block_asked);
  EXPECT_EQ(PromptEverShown(kAddresseePrompt), c.block_asked);
  EXPECT_TRUE(backend.tones().empty()) << "no key at a yes/no question is refused";
}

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
  ExpectSplit("*.ZIP", "", 5);
}

struct AddresseeCase {
  const char* what;
  std::string reply;
  std::size_t beeps;
};
void PrintTo(const AddresseeCase& c, std::ostream* os) { *os << c.what; }


class AddresseeTest : public JobDialogTest, public ::testing::WithParamInterface<AddresseeCase> {};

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
  Script(backend, "demo.zip\r");
  TypeTerminalBytes(backend, GetParam().bytes);
  Split("7\r");
  ExpectSplit("DEMO.ZIP", "", 7);
  EXPECT_FALSE(PromptEverShown(kBlockPrompt));
  EXPECT_TRUE(ShownAlone("Enter number of K-bytes for each part: 7"));
  EXPECT_TRUE(backend.tones().empty());
}

// At the block-mode question: no, and the addressee typed next is whole.
TEST_P(TerminalKeyAnswerTest, MeansNoAtTheBlockQuestionAndLeavesNothing) {
  dir.Write("work/demo.zip", "PK");
  state.block_mode = true;
  Script(backend, "demo.zip\rY");
  TypeTerminalBytes(backend, GetParam().bytes);
  Split("ann\r5\r");
  ExpectSplit("DEMO.ZIP", "ANN", 5);
  EXPECT_FALSE(state.block_mode);
  EXPECT_TRUE(ShownAlone("Send Message to Whom?: ann"));
  EXPECT_TRUE(backend.tones().empty());
}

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
  TypeTerminalBytes(backend, "\x1bOq\x1b[24~\x1bOr\x1bOs\r");  // keypad 1, F12, keypad 2 and 3
  Split("");
  ExpectSplit("DEMO.ZIP", "ANN", 123);
  EXPECT_EQ(backend.tones().size(), 3u);
}

TEST_F(JobDialogTest, RealStartersAreTheDefault) {
  const JobStarters real = JobStarters::Real();
  EXPECT_TRUE(real.split);
  EXPECT_TRUE(real.recover);
  Script(backend, "\x1b");
  JobDialog(kit, job, kSplitTitle, true);  // Esc: no job is started, real or not
  ExpectClosedAsBefore();
}

TEST(ClearInputLine, BlanksColumns7To74OfRow11InTheCurrentAttribute) {
  HeadlessBackend backend;
  Pc pc(backend);
  Console& console = pc.console();
  console.GotoXY(1, 11);
  console.Write(std::string(80, 'x'));
  console.SetTextAttr(0x70);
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
