// The checks that follow the parse, each giving its reason in this
// program's words (K-bytes, the addressee, name lengths): the words of one
// command, and the names after "--", become that command's CommandLine or
// a usage error.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_words.h"

namespace dovetrax {

CommandLine UsageError(std::string reason);

CommandLine CheckSplit(CommandWords& words, const std::vector<std::string>& after_options);
CommandLine CheckRecover(CommandWords& words, const std::vector<std::string>& after_options);
// `ended`: the line held "--".
CommandLine CheckSend(const CommandWords& words, const std::vector<std::string>& after_options, bool ended);
CommandLine CheckCollect(const CommandWords& words, const std::vector<std::string>& after_options);
CommandLine CheckSets(const CommandWords& words, const std::vector<std::string>& after_options);

}  // namespace dovetrax
