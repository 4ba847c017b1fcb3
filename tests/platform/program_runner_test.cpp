#include "platform/program_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/key_decoder.h"
#include "platform/pc.h"
#include "support/temp_directory.h"

namespace dovetrax {
namespace {

// Runs shell scripts on the pseudo-terminal; the shell is the test's choice
// of program, the runner adds none.
class ProgramRunnerTest : public ::testing::Test {
 protected:
  ProgramRun Sh(const std::string& script) { return RunOnTerminal(pc_.console(), "/bin/sh", {"-c", script}); }
  std::string Row(int row) { return pc_.screen().RowText(row); }
  std::string Text(int first, int last, int row) { return pc_.screen().Text(first, last, row); }
  Cell At(int column, int row) { return pc_.screen().At(column, row); }
  bool ScreenHas(const std::string& text) {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  HeadlessBackend backend_;
  Pc pc_{backend_};
};

TEST_F(ProgramRunnerTest, OutputStartsAtTheCursorInTheCurrentAttribute) {
  pc_.console().GotoXY(7, 16);
  pc_.console().SetTextAttr(0x7E);
  const ProgramRun run = Sh("printf 'ab\\tc'");
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(Text(7, 17, 16), "ab        c");  // the tab reaches column 17
  EXPECT_EQ(At(7, 16).attribute, 0x7E);
  EXPECT_EQ(At(17, 16).attribute, 0x7E);
  EXPECT_EQ(pc_.console().WhereX(), 18);
  EXPECT_EQ(pc_.console().WhereY(), 16);
  EXPECT_EQ(backend_.last_cursor().column, 18);  // the screen was shown after the run
}

TEST_F(ProgramRunnerTest, CarriageReturnAndBackspace) {
  Sh("printf 'abc\\rX\\bY'");
  EXPECT_EQ(Text(1, 4, 1), "Ybc ");
}

TEST_F(ProgramRunnerTest, LineFeedAloneKeepsTheColumn) {
  Sh("stty -onlcr; printf 'a\\nb'");
  EXPECT_EQ(At(1, 1).character, 'a');
  EXPECT_EQ(Text(1, 2, 2), " b");
}

TEST_F(ProgramRunnerTest, OutputPastRow25Scrolls) {
  pc_.console().SetTextAttr(0x1E);
  Sh("i=1; while [ $i -le 30 ]; do echo line$i; i=$((i+1)); done");
  EXPECT_EQ(Text(1, 5, 1), "line7");
  EXPECT_EQ(Text(1, 7, 24), "line30 ");
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(At(1, 25).attribute, 0x1E);  // the new row is blank in the current attribute
  EXPECT_EQ(pc_.console().WhereY(), 25);
}

// Inside a text window the program's terminal is the window's size, its
// lines wrap at the window's right column back to its left one and scroll
// inside it; no cell around it changes.
TEST_F(ProgramRunnerTest, OutputStaysInsideItsTextWindow) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) pc_.screen().Put(column, row, Cell{177, 0x1F});
  }
  const ScreenMemory before = pc_.screen();
  const TextWindow window{6, 15, 74, 17};
  pc_.console().GotoXY(7, 16);
  pc_.console().SetTextAttr(0x7E);
  const ProgramRun run = RunOnTerminal(pc_.console(), "/bin/sh",
                                       {"-c", "printf '%070d\\tT\\r\\n' 0; printf '%s' \"$(stty size)\""}, window);
  EXPECT_EQ(run.exit_status, 0);
  // The 70 zeros from column 7 wrapped at column 74 back to column 6, the
  // tab stopped at a multiple of eight columns from there, and the window
  // scrolled once to take the terminal's size, "3 69".
  EXPECT_EQ(Text(6, 74, 15), "\xB1" + std::string(68, '0'));
  EXPECT_EQ(Text(6, 14, 16), "00      T");
  EXPECT_EQ(Text(6, 10, 17), "3 69 ");
  EXPECT_EQ(At(74, 17).attribute, 0x7E);  // the scrolled-in row is blank in the current attribute
  EXPECT_EQ(pc_.console().WhereX(), 10);
  EXPECT_EQ(pc_.console().WhereY(), 17);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (window.Holds(column, row)) continue;
      EXPECT_EQ(At(column, row), before.At(column, row)) << column << "," << row;
    }
  }
}

// A window that holds its last line scrolls only when more comes: the
// line feed that ends the output leaves no empty row below it.
TEST_F(ProgramRunnerTest, AWindowHoldsItsLastLineInSight) {
  const TextWindow window{6, 15, 74, 17, true};
  pc_.console().GotoXY(7, 16);
  RunOnTerminal(pc_.console(), "/bin/sh", {"-c", "printf 'a\\r\\nb\\r\\nc\\r\\nd\\r\\n'"}, window);
  EXPECT_EQ(Text(6, 7, 15), "b ");
  EXPECT_EQ(Text(6, 7, 16), "c ");
  EXPECT_EQ(Text(6, 7, 17), "d ");
}

TEST_F(ProgramRunnerTest, EscapeSequencesDroppedAndUtf8Mapped) {
  Sh("printf '\\033[1;31mcaf\\303\\251\\033]0;title\\007!\\033[0m'");
  EXPECT_EQ(Text(1, 6, 1), "caf\x82! ");
}

TEST_F(ProgramRunnerTest, APrintedBellSoundsTheTerminalBell) {
  Sh("printf 'ding\\007\\007'");
  EXPECT_EQ(backend_.bells(), 2);
  EXPECT_TRUE(backend_.tones().empty());
  EXPECT_EQ(Text(1, 5, 1), "ding ");
}

TEST_F(ProgramRunnerTest, ExitStatuses) {
  struct Row {
    const char* script;
    int status;
  };
  const Row rows[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -KILL $$", 128 + SIGKILL},
      {"kill -TERM $$", 128 + SIGTERM},
  };
  for (const Row& row : rows) {
    const ProgramRun run = Sh(row.script);
    EXPECT_TRUE(run.started) << row.script;
    EXPECT_EQ(run.exit_status, row.status) << row.script;
  }
}

TEST_F(ProgramRunnerTest, ProgramsThatCannotBeExecuted) {
  const testing::TempDirectory directory;
  const std::string dir = directory.root();
  const std::string plain_file = dir + "/not-executable";
  std::ofstream(plain_file) << "#!/bin/sh\necho should not run\n";
  chmod(plain_file.c_str(), 0644);
  for (const std::string& path : {plain_file, dir, dir + "/missing"}) {
    EXPECT_FALSE(RunOnTerminal(pc_.console(), path, {}).started) << path;
  }
  EXPECT_FALSE(ScreenHas("should not run"));
}

TEST_F(ProgramRunnerTest, ArgumentsReachTheProgramUnchanged) {
  RunOnTerminal(pc_.console(), "/bin/sh", {"-c", "printf '[%s]' \"$0\" \"$@\"", "zero", "two words", "*"});
  EXPECT_TRUE(ScreenHas("[zero][two words][*]"));
}

TEST_F(ProgramRunnerTest, TypedKeysReachTheProgram) {
  backend_.Type("hi");
  backend_.Press(key::kEnter);
  Sh("read x; echo got:$x");
  EXPECT_EQ(Text(1, 3, 1), "hi ");  // the terminal's echo
  EXPECT_EQ(Text(1, 7, 2), "got:hi ");
}

TEST_F(ProgramRunnerTest, ExtendedKeysArriveAsTerminalSequences) {
  backend_.PressExtended(scan::kUp);
  backend_.Press(key::kEnter);
  Sh("stty -echo; read x; printf '%s' \"$x\" | od -An -tx1");
  EXPECT_TRUE(ScreenHas(" 1b 5b 41")) << Row(1) << "\n" << Row(2);
}

TEST_F(ProgramRunnerTest, TheTerminalIsDumbAnd80By25) {
  Sh("echo \"$TERM\"; stty size");
  EXPECT_EQ(Text(1, 5, 1), "dumb ");
  EXPECT_EQ(Text(1, 6, 2), "25 80 ");
}

// Our own ignored and blocked signals are not handed down.
TEST_F(ProgramRunnerTest, SignalsAtTheirDefaultsInTheChild) {
  struct sigaction ignore{}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &previous);
  sigset_t blocked, previous_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigprocmask(SIG_BLOCK, &blocked, &previous_mask);

  const ProgramRun interrupted = Sh("kill -INT $$; exit 0");
  const ProgramRun terminated = Sh("kill -TERM $$; exit 0");

  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  sigaction(SIGINT, &previous, nullptr);
  EXPECT_EQ(interrupted.exit_status, 128 + SIGINT);
  EXPECT_EQ(terminated.exit_status, 128 + SIGTERM);
}

TEST_F(ProgramRunnerTest, OutputAfterAQuietSpellIsShown) {
  const int presents_before = backend_.presents();
  Sh("printf first; sleep 0.2; printf ' second'");
  EXPECT_EQ(Text(1, 12, 1), "first second");
  EXPECT_GE(backend_.presents() - presents_before, 2);  // once during the pause, once at the end
}

// Hands out its scripted keys only once the program has shown "ready", so
// that a Ctrl-C cannot come before the program has set its signals.
class ReadyGatedBackend : public HeadlessBackend {
 public:
  std::optional<InputEvent> WaitInput(int timeout_ms) override {
    if (!ready_) return std::nullopt;
    return HeadlessBackend::WaitInput(timeout_ms);
  }
  void Present(const ScreenMemory& screen, const CursorState& cursor) override {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (screen.RowText(row).find("ready") != std::string::npos) ready_ = true;
    }
    HeadlessBackend::Present(screen, cursor);
  }

 private:
  bool ready_ = false;
};

TEST(ProgramRunnerStop, ASecondCtrlCEndsAProgramThatIgnoresInterrupts) {
  struct Case {
    const char* what;
    std::string script;
    int ctrl_c;
    bool stopped;
    int exit_status;
    std::uint64_t least_ms;  // on the clock, from the keys to the end at the earliest
  };
  const std::vector<Case> cases = {
      {"one Ctrl-C interrupts as it always did", "echo ready; exec /bin/sleep 30", 1, false, 128 + SIGINT, 0},
      {"ignoring interrupts, it ends on SIGTERM a second after the second",
       "trap '' INT; echo ready; while :; do /bin/sleep 0.05; done", 2, true, 128 + SIGTERM, 1000},
      {"ignoring SIGTERM too, SIGKILL two seconds later", "trap '' INT TERM; echo ready; exec /bin/sleep 30", 2,
       true, 128 + SIGKILL, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadyGatedBackend backend;
    Pc pc(backend);
    for (int i = 0; i < c.ctrl_c; ++i) backend.Press(3);

    const ProgramRun run = RunOnTerminal(pc.console(), "/bin/sh", {"-c", c.script});

    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.stopped, c.stopped);
    EXPECT_EQ(run.exit_status, c.exit_status);
    // The clock runs on while the child takes its real time to end, so only
    // the earliest end is certain.
    EXPECT_GE(backend.NowMs(), c.least_ms);
  }
}

}  // namespace
}  // namespace dovetrax
