// The command line's grammar. CLI11 reads the words, into CommandWords,
// with the options command_options.cpp declares; the checks of
// command_checks.cpp follow the parse.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>
#include <memory>

#include "cli/command_checks.h"
#include "cli/command_options.h"
#include "cli/command_words.h"

namespace dovetrax {

namespace {

// The usage lines show the file arguments as needed. CLI11 holds them
// optional only because the names after "--" are set aside before it reads
// the words; the checks after the parse ask for them.
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_option_usage(const CLI::Option* option) const override {
    std::string usage = make_option_name(option, true);
    if (option->get_expected_max() > 1) usage += "...";
    return usage;
  }
};

// The reason for CLI11's own errors, in one line.
std::string ReasonOf(const CLI::ParseError& error, const CLI::App& app) {
  std::string what = error.what();
  const std::vector<CLI::App*> commands = app.get_subcommands();
  if (commands.empty()) {
    const std::vector<std::string> rest = app.remaining();
    if (rest.empty()) return "a command is needed: split, recover, send, collect or sets";
    if (rest.front().starts_with("-")) return "unknown option: " + rest.front();
    return "unknown command: " + rest.front();
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !commands.front()->remaining().empty()) {
    return "unexpected argument: " + commands.front()->remaining().front();
  }
  for (char& c : what) {
    if (c == '\n') c = ' ';
  }
  return what;
}

}  // namespace

std::string VersionLine() { return "dovetrax " DOVETRAX_VERSION; }

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app("Dovetrax: files as numbered text parts for message systems that carry only plain text.\n"
               "Without a command it runs full screen in the terminal.",
               "dovetrax");
  app.formatter(std::make_shared<UsageFormatter>());
  app.set_version_flag("--version", VersionLine());
  app.require_subcommand(1);
  CommandWords words;
  CLI::App* split = AddSplit(app, words);
  CLI::App* recover = AddRecover(app, words);
  CLI::App* send = AddSend(app, words);
  CLI::App* collect = AddCollect(app, words);
  CLI::App* sets = AddSets(app, words);
  // What follows "--" are names, whatever they look like; CLI11 sees only
  // the words before it.
  std::vector<std::string> options(argv + 1, argv + argc);
  std::vector<std::string> after_options;
  const auto end = std::find(options.begin(), options.end(), "--");
  const bool ended = end != options.end();
  if (ended) after_options.assign(std::next(end), options.end());
  options.erase(end, options.end());
  // CLI11 takes a vector of words last first.
  std::reverse(options.begin(), options.end());
  try {
    app.parse(options);
  } catch (const CLI::CallForHelp&) {
    CommandLine line;
    line.action = CommandLine::Action::kHelp;
    line.text = app.help();  // a command's help, named "dovetrax split"
    return line;
  } catch (const CLI::CallForVersion&) {
    CommandLine line;
    line.action = CommandLine::Action::kVersion;
    line.text = VersionLine() + "\n";
    return line;
  } catch (const CLI::ParseError& error) {
    return UsageError(ReasonOf(error, app));
  }
  CommandLine line = UsageError("a command is needed: split, recover, send, collect or sets");
  if (split->parsed()) line = CheckSplit(words, after_options);
  if (recover->parsed()) line = CheckRecover(words, after_options);
  if (send->parsed()) line = CheckSend(words, after_options, ended);
  if (collect->parsed()) line = CheckCollect(words, after_options);
  if (sets->parsed()) line = CheckSets(words, after_options);
  line.verbosity = words.quiet ? Verbosity::kQuiet : words.verbose ? Verbosity::kVerbose : Verbosity::kNormal;
  return line;
}

}  // namespace dovetrax
