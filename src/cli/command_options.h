// Each command's options, declared to CLI11 with their help lines, each
// filling its field of CommandWords. The parse itself and its errors are
// command_line.cpp's.
#pragma once

#include "cli/command_words.h"

namespace CLI {
class App;
}

namespace dovetrax {

// The commands, each added to `app`, the program's parser.
CLI::App* AddSplit(CLI::App& app, CommandWords& words);
CLI::App* AddRecover(CLI::App& app, CommandWords& words);
CLI::App* AddSend(CLI::App& app, CommandWords& words);
CLI::App* AddCollect(CLI::App& app, CommandWords& words);
CLI::App* AddSets(CLI::App& app, CommandWords& words);

}  // namespace dovetrax
