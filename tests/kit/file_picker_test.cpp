// The directory picker on a real directory tree made for each test.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit_fixture.h"
#include "platform/pc_keys.h"
#include "support/temp_directory.h"

namespace dovetrax::testing {
namespace {

namespace fs = std::filesystem;

// A fresh directory that is the current directory while the test runs.
class PickerTest : public KitTest {
 protected:
  // The old directory is read in the initialiser list, before the body changes to the new one.
  PickerTest() : previous_(fs::current_path()), root_(directory_.path()) { fs::current_path(root_); }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time directory_ goes.
  ~PickerTest() override { fs::current_path(previous_); }

  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the picker reads it. A folder in the name must already exist.
  void MakeFile(const std::string& name, std::size_t size = 3) {
    std::ofstream(root_ / name, std::ios::binary) << std::string(size, 'x');
  }
  void MakeDirectory(const std::string& name) { fs::create_directories(root_ / name); }

  // The keys have to be queued before this call. The -1 is none of the codes the tests expect, so
  // a result the picker didn't set is noticed.
  ShortText Pick(const char* mask = "*.*") {
    code = -1;
    return kit.PickFile(mask, code);
  }
  // The list rows (4..22) of a screen, each cut at its right end.
  static std::vector<std::string> ListRows(const ScreenMemory& s) {
    std::vector<std::string> rows;
    for (int row = 4; row <= 22; ++row) {
      std::string text = s.Text(4, 63, row);
      // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased
      // and the row skipped.
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) rows.push_back(text);
    }
    return rows;
  }
  // The list row that carries the highlight bar, or 0.
  static int BarRow(const ScreenMemory& s) {
    for (int row = 4; row <= 22; ++row) {
      if (s.At(4, row).attribute == Attribute(0, 3)) return row;
    }
    return 0;
  }

  // Must stay declared before root_, which is initialised from it; members are built in the order
  // of declaration.
  TempDirectory directory_;
  fs::path previous_;
  fs::path root_;
  std::int16_t code = -1;
};

TEST_F(PickerTest, ListsDirectoriesThenMatchingFilesWithSizes) {
  MakeDirectory("sub");
  MakeFile("b.txt", 1234);
  MakeFile("a.txt");
  MakeFile("c.dat");
  // Matches the mask but must not be listed. The mask also ignores case, and it doesn't apply to
  // directories.
  MakeFile(".hidden.txt");
  backend.Press(key::kEsc);
  Pick("*.TXT");
  // AtKey(n) is the screen as it stood when input n, counted from 0, was about to be handled.
  const ScreenMemory& s = backend.AtKey(0).screen;
  EXPECT_EQ(ListRows(s), (std::vector<std::string>{"[..]", "[sub]", "a.txt", "b.txt"}));
  EXPECT_EQ(s.Text(66, 77, 5), "       <DIR>");
  EXPECT_EQ(s.Text(66, 77, 7), "        1234");
  EXPECT_EQ(BarRow(s), 4);
  // The directory shown is the current one, with the mask beside it.
  EXPECT_NE(s.RowText(2).find(root_.filename().string()), std::string::npos);
  EXPECT_NE(s.RowText(2).find("*.TXT"), std::string::npos);
  EXPECT_EQ(s.At(1, 1).character, 201);
  EXPECT_EQ(s.At(80, 25).character, 188);
}

TEST_F(PickerTest, EscGivesAnEmptyNameAndCodeOneAndTheScreenBack) {
  MakeFile("a.txt");
  PaintPattern();
  console().GotoXY(33, 7);
  console().SetCursorShape(kUnderlineCursorShape);
  const ScreenMemory before = screen();
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEsc);
  const ShortText name = Pick();
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(code, 1);
  // Shows that the picker did draw; otherwise the next check would prove nothing about restoring.
  EXPECT_NE(backend.AtKey(0).screen, before);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(console().WhereX(), 33);
  EXPECT_EQ(console().WhereY(), 7);
  EXPECT_EQ(console().CursorShape(), kUnderlineCursorShape);
}

TEST_F(PickerTest, EnteringASubdirectoryAndPickingGivesItsRelativeName) {
  MakeDirectory("sub");
  MakeFile("top.txt");
  MakeFile("sub/FILE.TXT");
  PaintPattern();
  const ScreenMemory before = screen();
  backend.PressExtended(scan::kDown);  // [sub]
  backend.Press(key::kEnter);
  backend.PressExtended(scan::kDown);  // FILE.TXT
  backend.Press(key::kEnter);
  const ShortText name = Pick();
  EXPECT_EQ(name, "sub/FILE.TXT");
  EXPECT_EQ(code, 0);
  // Down and Enter were inputs 0 and 1, so input 2 is the first one read inside the subdirectory.
  const ScreenMemory& inside = backend.AtKey(2).screen;
  EXPECT_EQ(ListRows(inside), (std::vector<std::string>{"[..]", "FILE.TXT"}));
  EXPECT_NE(inside.RowText(2).find("/sub"), std::string::npos);
  EXPECT_EQ(BarRow(backend.AtKey(3).screen), 5);
  // The process stays where it was.
  EXPECT_EQ(fs::current_path(), root_);
  EXPECT_EQ(screen(), before);
}

TEST_F(PickerTest, GoingUpHighlightsTheDirectoryLeftAndAFileThereHasItsFullName) {
  MakeDirectory("start");
  MakeDirectory("other");
  MakeFile("up.txt");
  fs::current_path(root_ / "start");
  backend.Press(key::kEnter);  // on [..]
  backend.PressExtended(scan::kEnd);
  backend.Press(key::kEnter);
  const ShortText name = Pick();
  const ScreenMemory& above = backend.AtKey(1).screen;
  EXPECT_EQ(ListRows(above), (std::vector<std::string>{"[..]", "[other]", "[start]", "up.txt"}));
  // The bar stands on [start], the third entry, and not on the first row as in a freshly opened
  // list.
  EXPECT_EQ(BarRow(above), 6);
  EXPECT_EQ(code, 0);
  // The file lies above the directory the picker started in, so its full path is returned and not
  // a relative name.
  EXPECT_EQ(name.str(), (root_ / "up.txt").string());
}

TEST_F(PickerTest, AClickSelectsAndASecondClickPicks) {
  MakeFile("a.txt");
  MakeFile("b.txt");
  backend.Click(10, 6);  // b.txt
  backend.Click(10, 6);
  const ShortText name = Pick();
  // The first click only moves the bar; the picker is still open and waiting for the second.
  EXPECT_EQ(BarRow(backend.AtKey(1).screen), 6);
  EXPECT_EQ(name, "b.txt");
  EXPECT_EQ(code, 0);
}

TEST_F(PickerTest, ClicksOutsideTheEntriesDoNothing) {
  MakeFile("a.txt");
  backend.Click(10, 12);  // a list row with no entry
  backend.Click(10, 2);
  backend.Click(1, 5);    // the frame
  backend.Press(key::kEsc);
  Pick();
  // Four inputs give four screens, and the last, taken before Esc, shows the effect of the third
  // click.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(BarRow(backend.AtKey(i).screen), 4) << i;
  EXPECT_EQ(code, 1);
}

TEST_F(PickerTest, AClickOnADirectoryTwiceEntersIt) {
  MakeDirectory("sub");
  MakeFile("sub/in.txt");
  backend.Click(10, 5);
  backend.Click(10, 5);
  // This is the same cell as [sub] had, but in the new list it is a fresh entry, so it again takes
  // one click to select and one to pick.
  backend.Click(10, 5);  // in.txt inside
  backend.Click(10, 5);
  EXPECT_EQ(Pick(), "sub/in.txt");
}

TEST_F(PickerTest, PagesAndEndsScrollALongList) {
  // With [..] these make 41 entries for 19 rows. PgDn goes from entry 1 to 20, f118, and shows 2
  // to 20. End shows 23 to 41, and PgUp goes back 19 to entry 22, f120, which becomes the top row.
  for (int i = 100; i < 140; ++i) MakeFile(std::string(1, 'f').append(std::to_string(i)).append(".txt"));
  backend.PressExtended(scan::kPgDn);   // entry 20 of 41: f118
  backend.PressExtended(scan::kEnd);    // f139, the list scrolled
  backend.PressExtended(scan::kPgUp);   // f120
  backend.PressExtended(scan::kHome);   // [..]
  backend.PressExtended(scan::kUp);     // stays on [..]
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEnter);
  EXPECT_EQ(Pick(), "f100.txt");
  // Paged down past the list's last row, it scrolls by one.
  EXPECT_EQ(BarRow(backend.AtKey(1).screen), 22);
  EXPECT_EQ(ListRows(backend.AtKey(1).screen).front(), "f100.txt");
  EXPECT_EQ(ListRows(backend.AtKey(1).screen).back(), "f118.txt");
  const ScreenMemory& at_end = backend.AtKey(2).screen;
  EXPECT_EQ(ListRows(at_end).back(), "f139.txt");
  EXPECT_EQ(BarRow(at_end), 22);
  const ScreenMemory& paged_up = backend.AtKey(3).screen;
  EXPECT_EQ(BarRow(paged_up), 4);
  EXPECT_EQ(ListRows(paged_up).front(), "f120.txt");
  EXPECT_EQ(BarRow(backend.AtKey(4).screen), 4);
  EXPECT_EQ(ListRows(backend.AtKey(4).screen).front(), "[..]");
}

TEST_F(PickerTest, NamesAreDrawnInCodePage437AndAnOverlongFormIsNoSlash) {
  MakeFile("caf\xC3\xA9.txt");
  // An overlong encoding of '/'. Each of its three bytes is drawn as the block 0xFE, while the
  // valid euro sign below, which the code page lacks, takes one block. The literal is split so
  // that the 'b' isn't read as another hex digit.
  MakeFile("a\xE0\x80\xAF" "b.txt");
  MakeFile("price\xE2\x82\xAC.txt");
  backend.Press(key::kEsc);
  Pick();
  EXPECT_EQ(ListRows(backend.AtKey(0).screen),
            (std::vector<std::string>{"[..]", "a\xFE\xFE\xFE" "b.txt", "caf\x82.txt", "price\xFE.txt"}));
}

// 117 characters of folders, then the file: the whole name comes back.
TEST_F(PickerTest, ANameDeepInFoldersComesBackWhole) {
  const std::string folders = std::string(50, 'a') + "/" + std::string(50, 'b') + "/" + std::string(15, 'c');
  ASSERT_EQ(folders.size(), 117u);
  MakeDirectory(folders);
  MakeFile(folders + "/data.zip");
  // Each folder holds just one entry besides [..], so Down and Enter go one level deeper.
  for (int level = 0; level < 3; ++level) {
    backend.PressExtended(scan::kDown);
    backend.Press(key::kEnter);
  }
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEnter);
  EXPECT_EQ(Pick().str(), folders + "/data.zip");
  EXPECT_EQ(code, 0);
}

TEST_F(PickerTest, ANameOfAtMost255ComesBackWholeAndALongerOneIsRefused) {
  const std::string folders = std::string(200, 'd');
  MakeDirectory(folders);
  const std::string fits = std::string(50, 'f') + ".txt";      // 200 + 1 + 54 = 255
  // The file name alone is only 55 characters; it is the name with its folder, 200 + 1 + 55, that
  // passes the limit. The 'g' sorts it last, where End finds it.
  const std::string too_long = std::string(51, 'g') + ".txt";  // 256
  MakeFile(folders + "/" + fits);
  MakeFile(folders + "/" + too_long);
  backend.PressExtended(scan::kDown);
  backend.Press(key::kEnter);          // into the folder
  backend.PressExtended(scan::kEnd);   // the longer name
  backend.Press(key::kEnter);          // refused: the picker stays
  backend.PressExtended(scan::kUp);    // the notice goes with the next key
  backend.Press(key::kEnter);
  EXPECT_EQ(Pick().str(), folders + "/" + fits);
  EXPECT_EQ(code, 0);
  // Inputs 0 to 3 are Down, Enter, End and Enter, so the notice stands on the screen at input 4
  // and the usual hint is back at input 5.
  const ScreenMemory& refused = backend.AtKey(4).screen;
  EXPECT_NE(refused.RowText(24).find("DOVETRAX: (E03) name longer than 255 characters, not chosen"), std::string::npos);
  EXPECT_EQ(refused.At(40, 24).attribute, Attribute(14, 1));
  EXPECT_NE(backend.AtKey(5).screen.RowText(24).find("Enter: open or choose"), std::string::npos);
}

TEST_F(PickerTest, AVanishedCurrentDirectoryIsAFailure) {
  MakeDirectory("gone");
  fs::current_path(root_ / "gone");
  // The process now stands in a directory that no longer exists, which the picker has to report
  // with code 2, apart from the 1 that Esc gives.
  fs::remove(root_ / "gone");
  PaintPattern();
  const ScreenMemory before = screen();
  const ShortText name = Pick();
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(code, 2);
  EXPECT_EQ(screen(), before);
  // The picker gave up before it waited for a key, so no key needs to be queued.
  EXPECT_TRUE(backend.at_key().empty());
}

}  // namespace
}  // namespace dovetrax::testing
