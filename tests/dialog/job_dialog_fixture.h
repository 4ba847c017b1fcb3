// The fixture of the job dialog's tests: the dialog's texts, a desktop
// under its window, scripted keys on the recording backend, and starters
// that note the job instead of running it. job_dialog_test.cpp tests the
// name prompt, job_dialog_answers_test.cpp the questions after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/job_dialog.h"
#include "entry/key_script.h"
#include "platform/pc.h"
#include "support/recording_backend.h"
#include "support/temp_directory.h"

namespace dovetrax {

inline constexpr char kSplitTitle[] = " SPLIT (ESC-Quit, ENTER-Directory) ";
inline constexpr char kRecoverTitle[] = " RECOVER (ESC-Quit), ENTER-Directory ";
inline constexpr char kNamePrompt[] = "Enter filename: ";
inline constexpr char kExportPrompt[] = "Require Export Mensage format? [Y/N]: ";
inline constexpr char kBlockPrompt[] = "Use block mode for export? [Y/N]: ";
inline constexpr char kAddresseePrompt[] = "Send Message to Whom?: ";
inline constexpr char kKBytesPrompt[] = "Enter number of K-bytes for each part: ";
inline constexpr char kW01[] = "DOVETRAX: (W01) Warninig!   error on input line.";
inline constexpr char kW02[] = "DOVETRAX: (W02) Warninig!   Invalid K-bytes expression.";
inline constexpr char kE02[] = "DOVETRAX: (E02) can't find: ";
inline constexpr std::uint8_t kDialogAttribute = 112;
inline constexpr std::uint64_t kBeepMs = 80;
inline constexpr std::uint64_t kE02WaitMs = 1900;  // WaitKey(2000): 19 pauses of 100 ms
inline constexpr std::uint64_t kWarningWaitMs = 2900;

struct SplitCall {
  std::string source;
  std::string addressee;
  int k;
};

// The input row as the user sees it: columns 7..74 of row 11.
inline std::string InputRow(const ScreenMemory& screen) { return screen.Text(7, 74, 11); }

inline std::string Padded(std::string text) {
  text.resize(68, ' ');
  return text;
}

class JobDialogTest : public ::testing::Test {
 protected:
  JobDialogTest() {
    dir.MakeDirectory("work");
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path("work"));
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
  ~JobDialogTest() override { std::filesystem::current_path(previous_directory_); }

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

  testing::TempDirectory dir;
  testing::RecordingBackend backend;
  Pc pc{backend};
  Kit kit{pc};
  CursorControl cursor{pc.console()};
  JobState state;
  JobContext job{kit, cursor, state, ""};
  std::optional<SplitCall> split_;
  std::optional<std::string> recover_;
  std::uint64_t elapsed_ = 0;

  std::filesystem::path previous_directory_;
  ScreenMemory before_;
  JobStarters starters_;
  int windows_at_job_start_ = -1;
  bool screen_at_job_start_ = false;
};

}  // namespace dovetrax
