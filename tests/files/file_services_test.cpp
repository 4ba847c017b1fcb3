/*
 * Runs the file services against real files, folders, links and pipes in a temporary directory
 * made for each test. The checks for existence, size and deletion take a name in any letter case,
 * and the first two also accept wildcards in the last component. Hidden files and anything that is
 * not an ordinary file do not count as existing, and a link is judged by its target. The directory
 * listing follows rules of its own for order and mask, and free disk and memory are only checked
 * to be positive.
 */
#include "platform/files/directory_list.h"
#include "platform/files/file_delete.h"
#include "platform/files/file_exists.h"
#include "platform/files/free_space.h"
#include "platform/free_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

namespace fs = std::filesystem;

class FileServicesTest : public ::testing::Test {
 protected:
  // Gives the full path, so the tests do not depend on the current directory.
  ShortText Name(const std::string& name) const { return ShortText(dir.Path(name)); }
  TempDirectory dir;
};

TEST_F(FileServicesTest, FileExistsForOrdinaryFilesInAnyLetterCase) {
  dir.Write("demo.zip", "PK");
  dir.Write("locked.txt", "read only");
  fs::permissions(dir.Path("locked.txt"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_TRUE(FileExists(Name("demo.zip")));
  EXPECT_TRUE(FileExists(Name("DEMO.ZIP")));
  EXPECT_TRUE(FileExists(Name("locked.txt")));
  EXPECT_FALSE(FileExists(Name("other.zip")));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(FileServicesTest, FileExistsIsFalseForWhatIsNotAnOrdinaryFile) {
  dir.Write(".hidden", "x");
  dir.MakeDirectory("folder");
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  dir.Write("target.txt", "x");
  fs::create_symlink(dir.Path("target.txt"), dir.Path("link.txt"));
  fs::create_symlink(dir.Path("folder"), dir.Path("folderlink"));
  // The target is never created, so following this link leads nowhere.
  fs::create_symlink(dir.Path("gone.txt"), dir.Path("dangling"));

  EXPECT_FALSE(FileExists(Name(".hidden")));
  EXPECT_FALSE(FileExists(Name("folder")));
  EXPECT_FALSE(FileExists(Name("folder/")));
  EXPECT_FALSE(FileExists(Name("pipe")));
  EXPECT_FALSE(FileExists("/dev/null"));
  EXPECT_TRUE(FileExists(Name("link.txt")));
  EXPECT_FALSE(FileExists(Name("folderlink")));
  EXPECT_FALSE(FileExists(Name("dangling")));
  EXPECT_FALSE(FileExists(Name("missing/target.txt")));
}

// One look tells a folder, and a file only where FileExists takes the
// name as it stands; every other name is left to FileExists's own search.
TEST_F(FileServicesTest, LookAtNameSeesFoldersAndFilesFoundAsNamed) {
  dir.MakeDirectory("folder");
  dir.Write("demo.!1", "x");
  dir.Write(".hidden", "x");
  dir.Write("star*", "x");
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  fs::create_symlink(dir.Path("folder"), dir.Path("folderlink"));
  fs::create_symlink(dir.Path("demo.!1"), dir.Path("link.!1"));
  // kOther does not mean that the file is missing. DEMO.!1 exists under another letter case, and
  // star* is a real file whose name also reads as a mask; such names need the full search.
  const struct {
    const char* name;
    NameLook look;
  } cases[] = {
      {"folder", NameLook::kFolder},   {"folderlink", NameLook::kFolder}, {"demo.!1", NameLook::kFile},
      {"link.!1", NameLook::kFile},    {"DEMO.!1", NameLook::kOther},     {".hidden", NameLook::kOther},
      {"star*", NameLook::kOther},     {"pipe", NameLook::kOther},        {"missing", NameLook::kOther},
      {"folder\\..\\demo.!1", NameLook::kOther},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LookAtName(dir.Path(c.name)), c.look) << c.name;
    // The check goes one way only: kFile must agree with FileExists, while kOther promises nothing
    // about it.
    if (c.look == NameLook::kFile) EXPECT_TRUE(FileExists(Name(c.name))) << c.name;
  }
}

TEST_F(FileServicesTest, OnlyTheLastComponentCanBeHidden) {
  dir.MakeDirectory(".cache/in.box");
  dir.Write(".cache/in.box/demo.zip", "x");
  EXPECT_TRUE(FileExists(Name(".cache/in.box/DEMO.ZIP")));
  // Both .cache and ".." begin with a dot, but they stand before the last component and so do not
  // hide the file.
  EXPECT_TRUE(FileExists(Name(".cache/in.box/../in.box/demo.zip")));
  EXPECT_TRUE(FileExists(Name(".CACHE\\IN.BOX\\*.ZIP")));
  // Leaving the directory by ".." and coming back needs its own name, which is taken from the
  // path.
  const std::string here = fs::path(dir.root()).filename().string();
  EXPECT_TRUE(FileExists(Name("../" + here + "/.cache/in.box/demo.zip")));
}

TEST_F(FileServicesTest, WildcardsMatchOrdinaryFilesOfTheLastComponent) {
  dir.MakeDirectory("sub");
  dir.Write("sub/demo.!1", "x");
  dir.Write("sub/.secret.!2", "x");
  // Its name fits DIRS.*, but a folder is not an ordinary file and must not count as a match.
  dir.MakeDirectory("sub/dirs.!3");
  EXPECT_TRUE(FileExists(Name("sub/DEMO.!?")));
  EXPECT_TRUE(FileExists(Name("SUB/*.*")));
  EXPECT_TRUE(FileExists(Name("sub/d*")));
  EXPECT_FALSE(FileExists(Name("sub/*.!2")));   // hidden only
  EXPECT_FALSE(FileExists(Name("sub/DIRS.*")));  // a directory only
  EXPECT_FALSE(FileExists(Name("sub/*.ARJ")));
  EXPECT_FALSE(FileExists(Name("nowhere/*.*")));
}

TEST_F(FileServicesTest, FindFileSizeGivesTheFirstMatchInNameOrder) {
  dir.Write("b.vek", std::string(300, 'b'));
  // Written second but first by name, so the mask must pick this one. Its size is above 65535, so
  // a result cut to 16 bits would show.
  dir.Write("A.vek", std::string(70000, 'a'));
  dir.Write("c.vek", "");
  EXPECT_EQ(FindFileSize(Name("B.VEK")), 300u);
  EXPECT_EQ(FindFileSize(Name("*.vek")), 70000u);
  // An empty file gives 0, which must stay distinct from the nullopt for a missing file or a
  // folder.
  EXPECT_EQ(FindFileSize(Name("c.vek")), 0u);
  EXPECT_EQ(FindFileSize(Name("d.vek")), std::nullopt);
  EXPECT_EQ(FindFileSize(ShortText(dir.root())), std::nullopt);
}

TEST_F(FileServicesTest, DeleteFileRemovesTheResolvedFile) {
  dir.Write("demo.vek", "x");
  dir.MakeDirectory("folder");
  EXPECT_TRUE(DeleteFile(Name("DEMO.VEK")));
  EXPECT_FALSE(dir.Exists("demo.vek"));
  // Success means that no such file is left, so deleting a name a second time also returns true.
  // The folder below is refused and must survive.
  EXPECT_TRUE(DeleteFile(Name("demo.vek")));  // already gone
  EXPECT_FALSE(DeleteFile(Name("folder")));
  EXPECT_TRUE(dir.Exists("folder"));
}

TEST_F(FileServicesTest, DeleteFileInBackgroundTakesTheNameAtOnceAndNeverALinksTarget) {
  dir.Write("big.vek", std::string(1 << 20, 'x'));
  dir.Write("target.txt", "kept");
  fs::create_symlink(dir.Path("target.txt"), dir.Path("LINK.VEK"));
  dir.MakeDirectory("folder");
  EXPECT_TRUE(DeleteFileInBackground(Name("BIG.VEK")));
  // Checked straight after the call without any wait: the name must be gone on return, whatever
  // work is still running.
  EXPECT_FALSE(dir.Exists("big.vek"));
  EXPECT_TRUE(DeleteFileInBackground(Name("LINK.VEK")));
  EXPECT_FALSE(dir.Exists("LINK.VEK"));
  // Deleting the link removed only the link; the file it points to keeps its content.
  EXPECT_EQ(dir.Read("target.txt"), "kept");
  EXPECT_TRUE(DeleteFileInBackground(Name("big.vek")));  // already gone
  EXPECT_FALSE(DeleteFileInBackground(Name("folder")));
  EXPECT_TRUE(dir.Exists("folder"));
}

TEST_F(FileServicesTest, ListDirectoryShowsDirectoriesFirstThenMatchingFiles) {
  dir.MakeDirectory("Work/b_dir");
  dir.MakeDirectory("Work/A_dir");
  dir.MakeDirectory("Work/.hidden_dir");
  dir.MakeDirectory("Work/c.txt");
  dir.Write("Work/z.txt", "zz");
  dir.Write("Work/a.TXT", "a");
  dir.Write("Work/B.txt", "bbb");
  dir.Write("Work/x.zip", "x");
  dir.Write("Work/.hidden.txt", "h");
  fs::create_symlink(dir.Path("Work/z.txt"), dir.Path("Work/link.txt"));

  // The mask applies to files only, so A_dir and b_dir are listed although they do not fit *.txt,
  // while hidden entries are left out of both groups.
  const std::vector<DirectoryEntry> entries = ListDirectory(dir.Path("WORK"), "*.txt");
  std::vector<std::string> shown;
  for (const DirectoryEntry& e : entries) {
    shown.push_back((e.directory ? "[" + e.name + "]" : e.name + " " + std::to_string(e.size)));
  }
  // Names are ordered without regard to letter case: in byte order B.txt would come before a.TXT.
  // The link shows 2, the size of the "zz" in its target.
  const std::vector<std::string> expected = {"[..]", "[A_dir]", "[b_dir]", "[c.txt]",
                                             "a.TXT 1", "B.txt 3", "link.txt 2", "z.txt 2"};
  EXPECT_EQ(shown, expected);
  // A folder that cannot be found gives no entries at all, not even "..".
  EXPECT_TRUE(ListDirectory(dir.Path("nothing"), "*.*").empty());
}

TEST(FreeSpace, ReportsKilobytesOfDiskAndMemory) {
  EXPECT_GT(FreeDiskKilobytes(), 0);
  EXPECT_GT(FreeMemoryKilobytes(), 0);
}

}  // namespace
}  // namespace dovetrax
