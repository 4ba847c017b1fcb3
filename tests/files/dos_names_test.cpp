/*
 * Tests how a name given in any letter case is matched to what is on the disk, from the comparison
 * of two names up to whole paths. The lookups share one rule: an exact spelling wins, then the
 * first spelling in byte order, and a name that matches nothing comes back in the spelling it was
 * given. ResolveName works on paths and must notice later changes, while FolderNames answers plain
 * names from a single reading of the current directory. The last tests mix lookups with new files
 * to catch a remembered listing that has gone stale.
 */
#include "platform/files/dos_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/folded_names.h"
#include "platform/files/folder_names.h"
#include "platform/files/text_file.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

using testing::TempDirectory;

TEST(SameNameIgnoringCase, FoldsLettersAToZOnly) {
  EXPECT_TRUE(SameNameIgnoringCase("DEMO.ZIP", "demo.zip"));
  EXPECT_TRUE(SameNameIgnoringCase("", ""));
  EXPECT_FALSE(SameNameIgnoringCase("demo.zip", "demo.zi"));
  EXPECT_FALSE(SameNameIgnoringCase("[", "{"));        // 32 apart, not letters
  EXPECT_FALSE(SameNameIgnoringCase("\xC4", "\xE4"));  // not in A..Z
  // These two stand just before A and a, so they pin the lower end of the letter range as the
  // brackets pin the upper end.
  EXPECT_FALSE(SameNameIgnoringCase("@", "`"));
}

// The folded table of a directory: a name given in any letter case finds
// the first spelling in byte order, an exact name only itself, and tens of
// thousands of names are all still found after the table grows.
TEST(FoldedNamesTest, FindsTheFirstSpellingAndExactNames) {
  FoldedNames names;
  for (const char* name : {"data.!2", "DATA.!1", "Data.!1", "data.!1", "other"}) names.Add(name);
  // Capitals have lower codes than small letters, so DATA.!1 comes before Data.!1 and data.!1.
  EXPECT_EQ(names.Find("DaTa.!1"), "DATA.!1");
  EXPECT_EQ(names.Find("DATA.!2"), "data.!2");
  EXPECT_FALSE(names.Find("data.!3"));
  EXPECT_TRUE(names.Contains("Data.!1"));
  EXPECT_TRUE(names.Contains("data.!1"));
  // Contains compares exact spellings: Find gets from DATA.!2 to data.!2, but only the latter was
  // added.
  EXPECT_FALSE(names.Contains("DATA.!2"));
  for (int i = 0; i < 30000; ++i) names.Add("part.!" + std::to_string(i));
  for (int i = 0; i < 30000; i += 997) {
    EXPECT_EQ(names.Find("PART.!" + std::to_string(i)), "part.!" + std::to_string(i));
  }
  EXPECT_EQ(names.Find("DaTa.!1"), "DATA.!1");
  // A twin that comes first in byte order takes over as the first
  // spelling, also when adding it moves the buffer of names.
  for (int i = 0; i < 30000; ++i) names.Add("PART.!" + std::to_string(i));
  for (int i = 0; i < 30000; i += 97) {
    EXPECT_EQ(names.Find("part.!" + std::to_string(i)), "PART.!" + std::to_string(i));
    // Find now answers with the capital twin, yet the small spelling must still be in the table.
    EXPECT_TRUE(names.Contains("part.!" + std::to_string(i)));
  }
  names.Clear();
  EXPECT_FALSE(names.Find("other"));
}

TEST(MatchesMask, StarsAndQuestionMarksWithoutLetterCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // A mask ending in ".*" also takes a name without a dot, so "readme" fits "README.*". In "abcbc"
  // against "a*bc" the star cannot settle for the first "bc", because that leaves "bc" over; it
  // has to widen to take the first pair and let the mask end on the second.
  const Case cases[] = {
      {"demo.zip", "*.ZIP", true},
      {"DEMO.ZIP", "d?mo.*", true},
      {"demo.zip", "*.arj", false},
      {"demo.zip", "*", true},
      {"demo.zip", "*.*", true},
      {"readme", "*.*", true},
      {"readme", "README.*", true},
      {"readme", "*.TXT", false},
      {"demo.!1", "DEMO.!?", true},
      {"demo.!12", "DEMO.!?", false},
      {"a", "??", false},
      {"ab", "??", true},
      {"abcbc", "a*bc", true},
      {"abcbd", "a*bc", false},
      {"x.tar.gz", "*.gz", true},
      {"", "*", true},
      {"", "?", false},
      {"name", "", false},
      {"name", "NAME", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
  }
}

TEST(ResolveName, FindsTheFileUnderAnotherLetterCase) {
  TempDirectory dir;
  dir.Write("demo.zip", "x");
  EXPECT_EQ(ResolveName(dir.Path("DEMO.ZIP")), dir.Path("demo.zip"));
  EXPECT_EQ(ResolveName(dir.Path("demo.zip")), dir.Path("demo.zip"));
}

TEST(ResolveName, AnExactMatchWinsOverOtherSpellings) {
  TempDirectory dir;
  // This needs a file system that tells letter case apart; elsewhere the second write would land
  // in the first file.
  dir.Write("DEMO.ZIP", "upper");
  dir.Write("demo.zip", "lower");
  EXPECT_EQ(ResolveName(dir.Path("DEMO.ZIP")), dir.Path("DEMO.ZIP"));
  EXPECT_EQ(ResolveName(dir.Path("demo.zip")), dir.Path("demo.zip"));
}

TEST(ResolveName, TheFirstInByteOrderWinsAmongSeveral) {
  TempDirectory dir;
  dir.Write("dEmo.zip", "");
  dir.Write("deMO.ZIP", "");
  dir.Write("Demo.Zip", "");
  // Neither spelling asked for exists, so byte order decides: D sorts before d, which puts
  // Demo.Zip ahead of the other two.
  EXPECT_EQ(ResolveName(dir.Path("DEMO.ZIP")), dir.Path("Demo.Zip"));
  EXPECT_EQ(ResolveName(dir.Path("demo.zip")), dir.Path("Demo.Zip"));
}

TEST(ResolveName, ResolvesDirectoriesAndTakesBothSeparators) {
  TempDirectory dir;
  dir.MakeDirectory("Inbox/Parts");
  dir.Write("Inbox/Parts/demo.!1", "");
  EXPECT_EQ(ResolveName(dir.root() + "\\INBOX\\PARTS\\DEMO.!1"), dir.Path("Inbox/Parts/demo.!1"));
  // The ".." stays in the result instead of being folded away, and the directory names on both
  // sides of it are resolved.
  EXPECT_EQ(ResolveName(dir.Path("inbox/parts/../PARTS/Demo.!1")), dir.Path("Inbox/Parts/../Parts/demo.!1"));
}

TEST(ResolveName, KeepsTheSpellingOfWhatDoesNotExist) {
  TempDirectory dir;
  dir.MakeDirectory("Inbox");
  // Resolving goes part by part: INBOX becomes Inbox although the file after it does not exist,
  // and the missing last part keeps its spelling.
  EXPECT_EQ(ResolveName(dir.Path("INBOX/New.Txt")), dir.Path("Inbox/New.Txt"));
  EXPECT_EQ(ResolveName(dir.Path("MISSING/SUB/FILE")), dir.Path("MISSING/SUB/FILE"));
  // A backslash becomes a slash even when the name is not found.
  EXPECT_EQ(ResolveName(dir.root() + "\\NEW.VEK"), dir.Path("NEW.VEK"));
  EXPECT_EQ(ResolveName(""), "");
}

// FolderNames reads the current directory.
class InDirectory {
 public:
  // The current directory belongs to the whole process, so the old one is kept and the destructor
  // goes back to it.
  explicit InDirectory(const std::string& path) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InDirectory() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

TEST(FolderNames, ResolvesAsResolveNameDidWhenTheFolderWasRead) {
  TempDirectory dir;
  dir.Write("demo.!1", "");
  dir.Write("DEMO.!2", "");
  dir.Write("demo.!2", "");
  dir.Write("dEmo.!3", "");
  dir.Write("deMO.!3", "");
  dir.MakeDirectory("Inbox");
  dir.Write("Inbox/data.!1", "");
  // Declared after dir and so destroyed before it: the process has left the directory by the time
  // it is removed.
  const InDirectory inside(dir.root());
  const FolderNames folder;
  dir.Write("late.!9", "");  // after the read: not seen
  struct Case {
    const char* name;
    const char* resolved;
  };
  const Case cases[] = {
      {"DEMO.!1", "demo.!1"},          {"demo.!2", "demo.!2"},       {"DEMO.!2", "DEMO.!2"},
      {"DEMO.!3", "dEmo.!3"},          {"DEMO.!4", "DEMO.!4"},       {"LATE.!9", "LATE.!9"},
      {"INBOX/DATA.!1", "Inbox/data.!1"},  // a directory part: looked up on the disk
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder.Resolve(c.name), c.resolved) << c.name;
    // ResolveName looks at the disk as it is now and would find late.!9, so the two answers
    // rightly differ for this name.
    if (std::string(c.name) != "LATE.!9") {
      EXPECT_EQ(ResolveName(c.name), c.resolved) << c.name;
    }
  }
}

TEST(ResolveName, LeavesOtherBytesAlone) {
  TempDirectory dir;
  dir.Write("\xE4.txt", "");
  // The two bytes are 32 apart like a letter pair, but only A to Z fold. Nothing matches, so the
  // extension keeps its capitals as well.
  EXPECT_EQ(ResolveName(dir.Path("\xC4.TXT")), dir.Path("\xC4.TXT"));
}

}  // namespace
}  // namespace dovetrax

namespace dovetrax {
namespace {

// The lookup keeps what it knows of a directory between calls; a change made
// by someone else, even at once, must still be seen, and so must the files
// the program makes itself.
TEST(ResolveNameOverTime, SeesChangesMadeRightAfterALookup) {
  TempDirectory dir;
  const std::string wanted = dir.Path("DEMO.ZIP");
  // Each round asks for a name that is not there yet, creates it at once and asks again. In round
  // 3, DEMO3.ZIP first comes back as given and then as demo3.zip. The rounds follow so closely
  // that a directory time stamp too coarse to change between two steps could hide the new file.
  for (int round = 0; round < 50; ++round) {
    const std::string name = "demo" + std::to_string(round) + ".zip";
    const std::string asked = dir.Path("DEMO" + std::to_string(round) + ".ZIP");
    EXPECT_EQ(ResolveName(asked), asked);
    dir.Write(name, "x");
    EXPECT_EQ(ResolveName(asked), dir.Path(name)) << "round " << round;
  }
  // None of the fifty numbered files is a spelling of this name.
  EXPECT_EQ(ResolveName(wanted), wanted);
}

TEST(ResolveNameOverTime, FindsFilesTheProgramCreated) {
  TempDirectory dir;
  for (int part = 1; part <= 20; ++part) {
    TextWriter writer;
    ASSERT_TRUE(writer.Create(ShortText(dir.Path("data.!" + std::to_string(part)))));
    ASSERT_TRUE(writer.Close());
  }
  // This file does not go through TextWriter, so it is found only if the lookup also notices what
  // others add.
  dir.Write("late.txt", "written by someone else");
  for (int part = 1; part <= 20; ++part) {
    EXPECT_EQ(ResolveName(dir.Path("DATA.!" + std::to_string(part))), dir.Path("data.!" + std::to_string(part)));
  }
  EXPECT_EQ(ResolveName(dir.Path("LATE.TXT")), dir.Path("late.txt"));
}

}  // namespace
}  // namespace dovetrax
