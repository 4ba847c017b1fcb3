// A whole run of the shell on the recording backend, which keeps the screen
// as it stood whenever a scripted key first reached the program, and every
// screen it was asked to show with the virtual time, so a test can look at
// each screen the user saw and at when it changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell.h"
#include "dialog/job_dialog.h"
#include "platform/pc_keys.h"
#include "platform/screen_memory.h"
#include "support/recording_backend.h"

namespace dovetrax::testing {

struct SplitCall {
  std::string source;
  std::string addressee;
  int k;
  ScreenMemory screen;
};

struct RecoverCall {
  std::string first_part;
  ScreenMemory screen;
};

class ShellRun : public ::testing::Test {
 protected:
  // Runs the program to its end on the scripted keys.
  int Run() {
    JobStarters starters;
    starters.split = [this](JobContext& job, const ShortText& source, const ShortText& addressee,
                            std::uint8_t k) {
      splits_.push_back({source.str(), addressee.str(), k, job.console().screen()});
    };
    starters.recover = [this](JobContext& job, const ShortText& first_part) {
      recovers_.push_back({first_part.str(), job.console().screen()});
    };
    return RunApplication(backend_, "", starters);
  }

  void Key(std::uint8_t code) { backend_.Press(code); }
  void Extended(std::uint8_t scan, std::uint64_t at_ms = 0) { backend_.PressExtended(scan, at_ms); }
  void Function(int n) { backend_.PressExtended(scan::FunctionKey(n)); }
  void Type(const char* text) { backend_.Type(text); }
  // Ends the credits at once (the first key of every run).
  void SkipCredits() { Key(' '); }
  // Esc moves to Quit, Enter chooses it.
  void Quit() {
    Key(key::kEsc);
    Key(key::kEnter);
  }

  RecordingBackend backend_;
  std::vector<SplitCall> splits_;
  std::vector<RecoverCall> recovers_;
};

inline std::string Text(const ScreenMemory& s, int first, int last, int row) {
  return s.Text(first, last, row);
}

// The attribute every cell of columns first..last of a row has, or -1 when
// they differ.
inline int RunAttribute(const ScreenMemory& s, int first, int last, int row) {
  int a = s.At(first, row).attribute;
  for (int c = first + 1; c <= last; ++c) {
    if (s.At(c, row).attribute != a) return -1;
  }
  return a;
}

// The main menu entry shown highlighted (yellow on blue from column 30),
// or 0 when none or more than one is.
inline int HighlightedEntry(const ScreenMemory& s) {
  int found = 0;
  for (int entry = 1; entry <= 4; ++entry) {
    if (s.At(30, 7 + entry).attribute == Attribute(14, 1)) {
      if (found != 0) return 0;
      found = entry;
    }
  }
  return found;
}

inline bool MenuShown(const ScreenMemory& s) { return Text(s, 36, 44, 6) == "Main Menu"; }

inline bool HelpBoxShown(const ScreenMemory& s) { return Text(s, 56, 64, 15) == " H E L P "; }

}  // namespace dovetrax::testing
