// What the command line asks for, read by CLI11: a split, a recover, the
// help or the version, or a usage error with its reason. Each command's
// options are a struct of their own, so that a new option is one field and
// one line in that command's setup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/line_report.h"
#include "text/name_list.h"
#include "text/short_text.h"

namespace dovetrax {

// How the mail commands reach sendmail.
struct MailOptions {
  std::string from;      // --from: the sender; empty: left to sendmail
  std::string sendmail;  // --sendmail; empty: DOVETRAX_SENDMAIL, else /usr/sbin/sendmail
};

struct SplitCommand {
  ShortText file;
  std::string into;  // the folder the part files go into; empty: the current one
  std::uint8_t k = 60;  // K-bytes for each part
  ShortText addressee;  // upper-cased and trimmed; empty: no export
  bool block = false;
  std::uint32_t parity = 0;  // parity parts per group; 0: none
  std::vector<std::string> mail;  // --mail: the parts are mailed to these addresses
  MailOptions mail_options;
  bool force = false;  // replace part files that hold parts of another file
};

struct RecoverCommand {
  // NAME, or the files that hold the parts: "-" is standard input, a
  // folder stands for the files in it.
  NameList names;
  bool unpack = true;
  std::string into;  // the folder the file is restored into; empty: the current one
};

struct SendCommand {
  std::vector<std::string> addresses;
  std::vector<ShortText> files;  // after "--"
  MailOptions mail_options;
};

struct CollectCommand {
  std::string spool;  // empty: the default spool
  std::string into;   // empty: ~/Dovetrax
};

struct SetsCommand {
  std::string spool;  // empty: the default spool
  std::uint32_t expire_days = 0;
  bool expire = false;
};

struct CommandLine {
  enum class Action { kSplit, kRecover, kSend, kCollect, kSets, kHelp, kVersion, kUsageError };
  Action action = Action::kUsageError;
  SplitCommand split;
  RecoverCommand recover;
  SendCommand send;
  CollectCommand collect;
  SetsCommand sets;
  Verbosity verbosity = Verbosity::kNormal;  // -q, -v
  // The help text or the version line (for standard output), or the
  // one-line reason of a usage error.
  std::string text;
};

// The version line that --version prints.
std::string VersionLine();

// `argv[0]` is the program; at least one argument follows.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace dovetrax
