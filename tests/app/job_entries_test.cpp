// Directory, Split and Recover: each runs and hands the menu back with the
// desktop intact and the highlight on the entry used last.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "shell_run.h"
#include "support/temp_directory.h"

namespace dovetrax::testing {
namespace {

namespace fs = std::filesystem;

// Runs in a fresh directory holding a file to split and a first part.
class ShellInFolder : public ShellRun {
 protected:
  void SetUp() override {
    directory_.emplace();
    folder_ = directory_->path();
    std::ofstream(folder_ / "DATA.BIN") << "payload";
    std::ofstream(folder_ / "DATA.!1") << "part";
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    directory_.reset();
  }

  std::optional<TempDirectory> directory_;
  fs::path folder_;
  fs::path previous_;
};

// The desktop where the menu window does not reach, row by row.
void ExpectDesktopOutsideTheMenu(const ScreenMemory& s, const ScreenMemory& reference) {
  for (int row = 1; row <= 25; ++row) {
    if (row >= 4 && row <= 14) {
      EXPECT_EQ(Text(s, 1, 21, row), Text(reference, 1, 21, row)) << row;
      EXPECT_EQ(Text(s, 58, 80, row), Text(reference, 58, 80, row)) << row;
    } else {
      EXPECT_EQ(s.RowText(row), reference.RowText(row)) << row;
    }
  }
}

TEST_F(ShellInFolder, EachEntryReturnsToTheMenuOnItself) {
  SkipCredits();
  Function(1);        // 1: the directory browser
  Key(key::kEsc);     // 2: leaves it
  Function(2);        // 3: Split
  Type("data.bin");   // 4..11
  Key(key::kEnter);   // 12
  Key('n');           // 13: no message format
  Type("1");          // 14
  Key(key::kEnter);   // 15: one kilobyte per part
  Function(3);        // 16: Recover
  Type("data");       // 17..20
  Key(key::kEnter);   // 21
  Quit();             // 22, 23
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(backend_.KeysRead(), 24u);
  const ScreenMemory& first_menu = backend_.AtKey(1).screen;

  EXPECT_FALSE(MenuShown(backend_.AtKey(2).screen));  // the browser covered it
  EXPECT_EQ(backend_.AtKey(3).screen, first_menu);

  ASSERT_EQ(splits_.size(), 1u);
  EXPECT_EQ(splits_[0].source, "DATA.BIN");
  EXPECT_EQ(splits_[0].addressee, "");
  EXPECT_EQ(splits_[0].k, 1);
  const ScreenMemory& after_split = backend_.AtKey(16).screen;
  EXPECT_EQ(HighlightedEntry(after_split), 2);
  ExpectDesktopOutsideTheMenu(after_split, first_menu);

  ASSERT_EQ(recovers_.size(), 1u);
  EXPECT_EQ(recovers_[0].first_part, "DATA.!1");
  const ScreenMemory& after_recover = backend_.AtKey(22).screen;
  EXPECT_EQ(HighlightedEntry(after_recover), 3);
  ExpectDesktopOutsideTheMenu(after_recover, first_menu);

  // The jobs start on the bare desktop: menu and dialog windows are closed.
  for (const ScreenMemory* at_start : {&splits_[0].screen, &recovers_[0].screen}) {
    EXPECT_EQ(at_start->At(40, 6), (Cell{177, Attribute(15, 1)}));
    EXPECT_EQ(at_start->At(40, 11), (Cell{177, Attribute(15, 1)}));
    EXPECT_EQ(Text(*at_start, 28, 52, 2), " Press F10 for menu Help ");
  }
}

TEST_F(ShellInFolder, EscInTheDialogLeavesTheHighlightOnItsEntry) {
  SkipCredits();
  Key('2');  // the digit chooses Split at once
  Key(key::kEsc);
  Key('3');
  Key(key::kEsc);
  Quit();
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(backend_.KeysRead(), 7u);
  EXPECT_EQ(HighlightedEntry(backend_.AtKey(3).screen), 2);
  EXPECT_EQ(HighlightedEntry(backend_.AtKey(5).screen), 3);
  ExpectDesktopOutsideTheMenu(backend_.AtKey(5).screen, backend_.AtKey(1).screen);
  EXPECT_TRUE(splits_.empty());
  EXPECT_TRUE(recovers_.empty());
}

}  // namespace
}  // namespace dovetrax::testing
