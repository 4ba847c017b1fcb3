// The words of a command line as CLI11 collects them, before any check:
// command_options.cpp declares the options that fill them,
// command_checks.cpp turns them into a CommandLine.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dovetrax {

struct CommandWords {
  std::string file;
  std::string kbytes;
  std::string parity;
  std::optional<std::string> addressee;
  bool block = false;
  bool force = false;
  std::vector<std::string> names;
  bool no_unpack = false;
  std::optional<std::string> into;
  std::vector<std::string> mail;
  std::optional<std::string> from;
  std::optional<std::string> sendmail;
  std::vector<std::string> addresses;
  std::optional<std::string> spool;
  std::string expire;
  bool quiet = false;
  bool verbose = false;
};

}  // namespace dovetrax
