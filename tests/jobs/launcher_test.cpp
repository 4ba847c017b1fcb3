// The launcher: where an outside program is found, what the screen shows
// around its run, how the parameter line reaches it, and what it reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jobs/fixtures/job_harness.h"
#include "jobs/launcher.h"
#include "status/status_window_report.h"

namespace dovetrax {
namespace {

namespace fs = std::filesystem;

// Tests put shell scripts and plain files below the harness's test directory, set or unset PATH
// and call RunExternal. They then judge the run by the returned LaunchResult, the screen cells,
// the recorded tones, or a file the script wrote. The last argument of RunExternal decides the
// screen side: true writes the size field and moves the output to column 7 of row 16, false leaves
// both alone. Cases in one test share the screen and the directory tree, so the loops clean up
// between runs.
class LauncherTest : public JobHarness {
 protected:
  // A program that shows its marker where the launcher put the cursor.
  void Program(const std::string& path, const std::string& marker) { Script(Root(path), "echo " + marker); }
  // Joins the entries with colons and puts the test directory before those that are not empty. An
  // empty entry must stay empty text, as that is what the search cases are about: {"", "", "b1",
  // ""} becomes two colons, the full path of b1, and one more colon.
  std::string PathOf(const std::vector<std::string>& entries) {
    std::string value;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) value += ':';
      if (!entries[i].empty()) value += Root(entries[i]);
    }
    return value;
  }
};

// kPlainFile is the same script as kProgram with its execute permission taken away, so only the
// permission can make the search pass it over.
enum class Entry { kProgram, kPlainFile, kDirectory };

struct Placed {
  std::string path;  // below the test directory; "work" is the current one
  Entry kind;
};

// An unset PATH and a PATH of empty entries are different cases, hence the optional around the
// list.
struct SearchCase {
  const char* what;
  const char* program;
  std::optional<std::vector<std::string>> path;  // nothing: PATH unset
  std::vector<Placed> placed;
  std::string expected;  // the marker of the program run; empty: not found
};

TEST_F(LauncherTest, FindsTheProgramInSearchOrder) {
  // Folders are tried in order, pf first and then PATH; within a folder the DOS name wins over the
  // host name. So pf/vek beats b1/VEK.COM, though b1/Vek.Com beats b1/vek. In the case "PATH from
  // left to right" both folders hold vek and PATH is b2, b1, so the screen must show "b2/vek".
  const std::vector<SearchCase> cases = {
      {"never the current directory", "VEK.COM", {{"b1"}},
       {{"work/vek", Entry::kProgram}, {"work/VEK.COM", Entry::kProgram}, {"b1/vek", Entry::kProgram}},
       "b1/vek"},
      {"PATH from left to right", "VEK.COM", {{"b2", "b1"}},
       {{"b1/vek", Entry::kProgram}, {"b2/vek", Entry::kProgram}}, "b2/vek"},
      {"DOS name in any letter case before the host name", "VEK.COM", {{"b1"}},
       {{"b1/Vek.Com", Entry::kProgram}, {"b1/vek", Entry::kProgram}}, "b1/Vek.Com"},
      {"a directory bearing the name is no program", "VEK.COM", {{"b1", "b2"}},
       {{"b1/vek", Entry::kDirectory}, {"b1/VEK.COM", Entry::kDirectory}, {"b2/vek", Entry::kProgram}},
       "b2/vek"},
      {"a file without execute permission is no program", "VEK.COM", {{"b1", "b2"}},
       {{"b1/vek", Entry::kPlainFile}, {"work/VEK.COM", Entry::kPlainFile}, {"b2/vek", Entry::kProgram}},
       "b2/vek"},
      {"empty PATH entries are passed over to the next", "VEK.COM", {{"", "", "b1", ""}},
       {{"work/vek", Entry::kProgram}, {"b1/vek", Entry::kProgram}}, "b1/vek"},
      {"empty PATH entries never stand for the current directory", "VEK.COM", {{"", "b2"}},
       {{"work/vek", Entry::kProgram}, {"b1/vek", Entry::kProgram}}, ""},
      {"program folder before PATH", "VEK.COM", {{"b1"}},
       {{"b1/vek", Entry::kProgram}, {"pf/vek", Entry::kProgram}}, "pf/vek"},
      {"program folder before PATH, also for the DOS name", "VEK.COM", {{"b1"}},
       {{"b1/VEK.COM", Entry::kProgram}, {"pf/vek", Entry::kProgram}}, "pf/vek"},
      {"program folder before PATH for the archivers too", "PKUNZIP.EXE", {{"b1"}},
       {{"b1/unzip", Entry::kProgram}, {"pf/unzip", Entry::kProgram}}, "pf/unzip"},
      {"PATH when the program folder lacks the program", "VEK.COM", {{"b2", "b1"}},
       {{"pf/unzip", Entry::kProgram}, {"b1/vek", Entry::kProgram}}, "b1/vek"},
      {"PATH when the program folder's entry is no program", "VEK.COM", {{"b1"}},
       {{"pf/vek", Entry::kPlainFile}, {"pf/VEK.COM", Entry::kDirectory}, {"b1/vek", Entry::kProgram}}, "b1/vek"},
      {"program folder when PATH has none", "VEK.COM", {{"b2"}}, {{"pf/vek", Entry::kProgram}}, "pf/vek"},
      {"PATH unset: the program folder, not the current directory", "VEK.COM", std::nullopt,
       {{"work/vek", Entry::kProgram}, {"pf/vek", Entry::kProgram}}, "pf/vek"},
      {"PATH unset: the program folder still", "VEK.COM", std::nullopt,
       {{"b1/vek", Entry::kProgram}, {"pf/vek", Entry::kProgram}}, "pf/vek"},
      {"PATH unset and a program only here", "VEK.COM", std::nullopt,
       {{"work/vek", Entry::kProgram}, {"b1/vek", Entry::kProgram}}, ""},
      {"PKUNZIP.EXE is unzip here", "PKUNZIP.EXE", {{"b1"}}, {{"b1/unzip", Entry::kProgram}}, "b1/unzip"},
      {"ARJ.EXE is arj here", "ARJ.EXE", {{"b1"}}, {{"b1/arj", Entry::kProgram}}, "b1/arj"},
      {"other names have no host name", "LHA.EXE", {{"b1"}}, {{"b1/lha", Entry::kProgram}}, ""},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders exist in every case, even with nothing placed in them, so the search also has
    // to get past a folder that is there but lacks the program.
    fs::create_directories(Root("pf"));
    fs::create_directories(Root("b2"));
    for (const Placed& p : c.placed) {
      if (p.kind == Entry::kDirectory) {
        fs::create_directories(Root(p.path));
      } else {
        // The marker is the entry's own path, so the screen tells which of several files with the
        // same name was run.
        Program(p.path, p.path);
        // This replaces the whole mode, which drops the execute bits the script was made with.
        if (p.kind == Entry::kPlainFile) fs::permissions(Root(p.path), fs::perms::owner_read | fs::perms::owner_write);
      }
    }
    if (c.path) {
      SetPath(PathOf(*c.path));
    } else {
      ::unsetenv("PATH");
    }
    job_.program_folder = Root("pf");
    // Without this, a marker left by the case before could pass for this one's, and its beep would
    // spoil the count of tones below.
    pc_.screen().Fill(Cell{});
    backend_.ClearTones();

    const LaunchResult result = RunExternal(job_, c.program, "X", true);

    EXPECT_EQ(result.found, !c.expected.empty());
    if (c.expected.empty()) {
      EXPECT_EQ(backend_.tones().size(), 1u);
    } else {
      // One cell more than the marker is read and must be blank, so a longer text that merely
      // starts with the marker fails.
      EXPECT_EQ(ScreenText(7, 16, static_cast<int>(c.expected.size()) + 1), c.expected + " ");
      EXPECT_EQ(result.exit_status, 0);
    }
    // A program left in place would be found by the next case. remove_all also takes the entries
    // that are directories.
    for (const Placed& p : c.placed) fs::remove_all(Root(p.path));
  }
}

TEST_F(LauncherTest, MissingProgramShowsF01BeepsAndWaitsTwoSeconds) {
  SetPath(Root("nothing"));
  // A colour other than the expected 0x7E, so that the check at the end can only pass if the
  // launcher set it.
  console().SetTextAttr(0x07);
  const std::uint64_t start = backend_.NowMs();

  const LaunchResult result = RunExternal(job_, "VEK.COM", "DEMO.ZIP", true);

  EXPECT_FALSE(result.found);
  EXPECT_FALSE(result.succeeded());
  const std::string message = "DOVETRAX: F(01) Fata error!   can't find: VEK.COM";
  EXPECT_EQ(ScreenText(21, 18, static_cast<int>(message.size())), message);
  ASSERT_EQ(backend_.tones().size(), 1u);
  EXPECT_EQ(backend_.tones()[0], (RecordedTone{1200, 80}));
  // The beep's own length, then 19 pauses of 100 ms.
  EXPECT_EQ(backend_.NowMs() - start, 80u + 1900u);
  // Nothing is written to the size field for a program that is not there.
  EXPECT_EQ(ScreenText(58, 12, 8), "        ");
  EXPECT_EQ(console().TextAttr(), 0x7E);
}

// The name appears as passed in, neither upper-cased nor turned into the host name unzip. The 54
// cells read are the 53 of the message and one blank after it. An uninterrupted wait takes 1980
// ms, so a clock below 1000 shows that the key cut it short, and no pending event shows that the
// key was used up.
TEST_F(LauncherTest, MissingProgramIsNamedAsTheCallerGaveItAndAKeyEndsTheWait) {
  SetPath(Root("nothing"));
  backend_.Type("q", 500);

  RunExternal(job_, "pkunzip.exe", "", false);

  EXPECT_EQ(ScreenText(21, 18, 54), "DOVETRAX: F(01) Fata error!   can't find: pkunzip.exe ");
  EXPECT_EQ(backend_.PendingEvents(), 0u);
  EXPECT_LT(backend_.NowMs(), 1000u);
}

TEST_F(LauncherTest, ShowsTheFileSizeInWholeKilobytes) {
  struct SizeCase {
    std::string name;
    std::optional<std::size_t> bytes;  // nothing: no such file
    std::string shown;
  };
  // Sizes are divided by 1024 and the rest is dropped: 1023 gives 0, and 1048581 gives 1024. A
  // missing file counts as 0 and does not stop the run.
  const std::vector<SizeCase> cases = {
      {"SMALL.BIN", 1023, "0 Kbytes "},
      {"TWO.BIN", 2048, "2 Kbytes "},
      {"BIG.BIN", 1024 * 1024 + 5, "1024 Kbytes "},
      {"NONE.BIN", std::nullopt, "0 Kbytes "},
  };
  // The program has to exist, since the size field stays untouched when it is not found.
  Script(Root("b1/vek"), "exit 0");
  SetPath(Root("b1"));
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the size shown by the case before, which could otherwise be taken for this one's.
    pc_.screen().Fill(Cell{});
    if (c.bytes) Write(Root("work/" + c.name), std::string(*c.bytes, 'x'));
    RunExternal(job_, "VEK.COM", c.name, true);
    EXPECT_EQ(ScreenText(58, 12, static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST_F(LauncherTest, OutputAppearsFromColumn7Row16InYellowOnGrey) {
  Script(Root("b1/vek"), "printf 'hello'");
  SetPath(Root("b1"));
  console().SetTextAttr(0x07);

  RunExternal(job_, "VEK.COM", "DEMO.ZIP", true);

  EXPECT_EQ(ScreenText(7, 16, 6), "hello ");
  // The five letters fill columns 7 to 11, so these two checks cover the first and the last of
  // them.
  EXPECT_EQ(pc_.screen().At(7, 16).attribute, 0x7E);
  EXPECT_EQ(pc_.screen().At(11, 16).attribute, 0x7E);
  EXPECT_EQ(ScreenText(1, 16, 6), "      ");
}

TEST_F(LauncherTest, WithoutShowSizeTheOutputStaysAtTheCursorAndNothingIsWritten) {
  Script(Root("b1/arj"), "printf 'arj'");
  SetPath(Root("b1"));
  console().GotoXY(1, 3);
  console().SetTextAttr(0x07);

  RunExternal(job_, "ARJ.EXE", " X DATA.ARJ", false);

  EXPECT_EQ(ScreenText(1, 3, 4), "arj ");
  // With the size not shown, the output keeps the colour the caller had set; only afterwards does
  // the attribute become 0x7E.
  EXPECT_EQ(pc_.screen().At(1, 3).attribute, 0x07);
  EXPECT_EQ(ScreenText(58, 12, 10), "          ");
  EXPECT_EQ(ScreenText(1, 16, 20), std::string(20, ' '));
  // Whatever the program was drawn in, the caller's next texts are yellow
  // on light grey.
  EXPECT_EQ(console().TextAttr(), 0x7E);
}

TEST_F(LauncherTest, ParameterLineReachesTheProgramLowerCasedWithRealFileSpellings) {
  struct ParameterCase {
    std::string line;
    std::vector<std::string> files;  // made below the current directory
    std::string received;            // one "[argument]" per line
  };
  const std::vector<ParameterCase> cases = {
      {"DATA.ZIP", {}, "[data.zip]\n"},
      {"DATA.ZIP", {"work/DATA.zip"}, "[DATA.zip]\n"},
      {" X DATA.ARJ", {"work/DATA.ARJ"}, "[x]\n[DATA.ARJ]\n"},
      {" X DATA.ARJ", {}, "[x]\n[data.arj]\n"},
      {"../IN/DEMO.ZIP", {"In/Demo.zip"}, "[../In/Demo.zip]\n"},
      {"SUB\\NOTE.TXT", {"work/Sub/Note.txt"}, "[Sub/Note.txt]\n"},
      {"SUB\\NOTE.TXT", {}, "[sub\\note.txt]\n"},
      // A name with blanks that names a file as a whole is one argument.
      {"MY FILE.ZIP", {"work/My File.zip"}, "[My File.zip]\n"},
      {"  MY FILE.ZIP ", {"work/My File.zip"}, "[My File.zip]\n"},
      {"MY FILE.ZIP", {}, "[my]\n[file.zip]\n"},
      {"", {}, ""},
  };
  const std::string record = Root("args.txt");
  Script(Root("b1/vek"), RecordArguments(record));
  SetPath(Root("b1"));
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE("[" + c.line + "]");
    for (const std::string& f : c.files) Write(Root(f), "data");
    // The old record goes first, so what is compared below was written by this run.
    fs::remove(record);

    const LaunchResult result = RunExternal(job_, "VEK.COM", c.line, false);

    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(Read(record), c.received);
    // A leftover file would change later cases: with work/Sub/Note.txt still there, the second
    // SUB\NOTE.TXT would arrive as Sub/Note.txt and not as sub\note.txt.
    for (const std::string& f : c.files) fs::remove(Root(f));
  }
}

// Found and succeeded are separate answers: a file that passes the search but cannot be executed
// is found, with status -1. An end by signal gives 128 plus the signal number, so kill -9 gives
// 137.
TEST_F(LauncherTest, ReportsHowTheProgramEnded) {
  struct ExitCase {
    const char* what;
    std::string body;  // the whole file; a script unless it says otherwise
    int status;
  };
  const std::vector<ExitCase> cases = {
      {"success", "#!/bin/sh\nexit 0\n", 0},
      {"an error", "#!/bin/sh\nexit 7\n", 7},
      {"killed by a signal", "#!/bin/sh\nkill -9 $$\n", 128 + 9},
      {"not a program at all", std::string("\x01\x02garbage", 9), -1},
  };
  SetPath(Root("b1"));
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Root("b1/vek"), c.body);
    // The search skips files without execute permission, so even the garbage needs it to get as
    // far as being started.
    fs::permissions(Root("b1/vek"), fs::perms::owner_all);

    const LaunchResult result = RunExternal(job_, "VEK.COM", "X", false);

    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.succeeded(), c.status == 0);
    EXPECT_EQ(console().TextAttr(), 0x7E);
  }
}

TEST_F(LauncherTest, WhatAProgramReportsApartFromItsOutputComesBack) {
  SetPath(Root("b1"));
  // The echo goes to the ordinary output and must not turn up in the report, which holds only what
  // is written to the descriptor named in the variable.
  Script(Root("b1/vek"), "echo shown\nprintf 'DATA.ZIP\\n' >&\"$DOVETRAX_REPORT_FD\"");
  EXPECT_EQ(RunExternal(job_, "VEK.COM", "X", false).report, "DATA.ZIP\n");
  // A second run that reports nothing must give an empty text, not the report of the run before.
  Script(Root("b1/vek"), "echo shown");
  EXPECT_EQ(RunExternal(job_, "VEK.COM", "X", false).report, "");
}

TEST_F(LauncherTest, ArgumentsGivenAsTheyAreReachTheProgramUnchanged) {
  const std::string record = Root("args.txt");
  Script(Root("b1/unzip"), RecordArguments(record));
  SetPath(Root("b1"));
  // This file would turn DATA.ZIP into data.zip if the arguments went through the treatment of a
  // parameter line. Given as a list they skip it, and "My File" stays one argument despite its
  // blank.
  Write(Root("work/data.zip"), "the user's");
  StatusWindowReport window(kit_, cursor_);
  JobRun run{window, state_, job_.program_folder};

  EXPECT_TRUE(RunExternal(run, "PKUNZIP.EXE", std::vector<std::string>{"DATA.ZIP", "My File"}, false).succeeded());

  EXPECT_EQ(Read(record), "[DATA.ZIP]\n[My File]\n");
}

TEST_F(LauncherTest, AKeyTypedReachesAProgramThatReadsOne) {
  const std::string got = Root("got.txt");
  Script(Root("b1/arj"), "read line; printf '%s' \"$line\" > '" + got + "'");
  SetPath(Root("b1"));
  // The keys are queued beforehand because RunExternal returns only after the program has ended.
  // The shell's read stops at a line feed, so the Return key has to reach it as a line end, and no
  // CR may remain in the text.
  backend_.Type("y\r");

  const LaunchResult result = RunExternal(job_, "ARJ.EXE", "", false);

  EXPECT_TRUE(result.succeeded());
  EXPECT_EQ(Read(got), "y");
}

}  // namespace
}  // namespace dovetrax
