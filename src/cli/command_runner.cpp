// The jobs behind the commands. A file that is not there is reported as the
// job dialog reports it, and no job starts.
#include "cli/command_runner.h"

#include <iostream>

#include "cli/command_line.h"
#include "cli/line_report.h"
#include "jobs/job_messages.h"
#include "jobs/recover_job.h"
#include "jobs/split_job.h"
#include "platform/files/file_exists.h"
#include "platform/standard_streams.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

constexpr char kMissingFile[] = "DOVETRAX: (E02) can't find: ";

int ExitOf(const LineReport& report) { return report.succeeded() ? kExitDone : kExitFailed; }

int Missing(const ShortText& name) {
  std::cerr << kMissingFile << name.view() << '\n';
  return kExitFailed;
}

int Split(const SplitCommand& command, const std::string& program_folder) {
  if (!FileExists(command.file)) return Missing(StripPath(command.file));
  JobState state;
  state.block_mode = command.block;
  LineReport report(std::cerr, StandardErrorIsTerminal());
  JobRun run{report, state, program_folder};
  SplitJob(run, command.file, command.addressee, command.k);
  return ExitOf(report);
}

// Every set found in the files, each recovered in turn; done when every one
// is.
int RecoverFromFiles(const RecoverCommand& command, const std::string& program_folder) {
  for (const ShortText& file : command.names) {
    if (!FileExists(file)) return Missing(file);
  }
  const PartSearch search = FindPartSets(command.names);
  int exit_code = kExitDone;
  for (const ShortText& file : search.unreadable) {
    std::cerr << FatalMessage("F(03)", "can't read: " + file).view() << '\n';
    exit_code = kExitFailed;
  }
  if (search.sets.empty()) {
    for (const ShortText& file : search.without_parts) {
      std::cerr << FatalMessage("F(08)", "no part in: " + file).view() << '\n';
    }
    return kExitFailed;
  }
  for (const PartSet& set : search.sets) {
    JobState state;
    LineReport report(std::cerr, StandardErrorIsTerminal());
    JobRun run{report, state, program_folder};
    RecoverPartSet(run, set, command.unpack);
    if (!report.succeeded()) exit_code = kExitFailed;
  }
  return exit_code;
}

// One name: the part files NAME.!1, ... when the first is there, otherwise
// the parts in the one file of that name.
int Recover(const RecoverCommand& command, const std::string& program_folder) {
  if (command.names.size() == 1) {
    const ShortText& name = command.names.front();
    const ShortText first = StripExtension(name) + ".!1";
    if (FileExists(first)) {
      JobState state;
      LineReport report(std::cerr, StandardErrorIsTerminal());
      JobRun run{report, state, program_folder};
      RecoverJob(run, first, command.unpack);
      return ExitOf(report);
    }
    if (!FileExists(name)) return Missing(StripPath(first));
  }
  return RecoverFromFiles(command, program_folder);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, const std::string& program_folder) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::kHelp:
    case CommandLine::Action::kVersion:
      std::cout << line.text;
      return kExitDone;
    case CommandLine::Action::kUsageError:
      std::cerr << "dovetrax: " << line.text << " (dovetrax --help tells more)\n";
      return kExitUsage;
    case CommandLine::Action::kSplit:
      return Split(line.split, program_folder);
    case CommandLine::Action::kRecover:
      return Recover(line.recover, program_folder);
  }
  return kExitUsage;
}

}  // namespace dovetrax
