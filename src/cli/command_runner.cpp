// The jobs behind the commands. A file that is not there is reported as the
// job dialog reports it, and no job starts.
#include "cli/command_runner.h"

#include <cstddef>
#include <iostream>
#include <vector>

#include "cli/collect_command.h"
#include "cli/command_line.h"
#include "cli/job_folder.h"
#include "cli/line_report.h"
#include "cli/recover_inputs.h"
#include "cli/send_command.h"
#include "jobs/job_messages.h"
#include "jobs/recover_job.h"
#include "jobs/set_files.h"
#include "jobs/split_job.h"
#include "platform/files/file_exists.h"
#include "platform/printable_text.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/system_clock.h"
#include "text/text_utils.h"

namespace dovetrax {

namespace {

int ExitOf(const LineReport& report) { return report.succeeded() ? kExitDone : kExitFailed; }

int Missing(LineReport& report, const ShortText& name) {
  report.LastMessage(MissingFileMessage(name));
  return kExitFailed;
}

int Refused(const std::string& reason) {
  std::cerr << "dovetrax: " << PrintableText(reason) << '\n';
  return kExitUsage;
}

int Split(const SplitCommand& command, LineReport& report, const std::string& program_folder) {
  JobFolder folder;
  std::string error;
  if (!folder.Enter(command.into, error)) return Refused(error);
  folder.ShowNamesAsGiven(report);
  const std::optional<ShortText> source = folder.Given(command.file.str());
  if (!source) return Refused("name longer than 255 characters: " + command.file.str());
  if (!FileExists(*source)) return Missing(report, StripPath(*source));
  JobState state;
  state.block_mode = command.block;
  JobRun run{report, state, program_folder};
  run.replace_other_parts = command.force;
  SplitJob(run, *source, command.addressee, command.k, command.parity);
  if (!report.succeeded() || command.mail.empty()) return ExitOf(report);
  return MailSplitParts(command, *source, state.total_parts, report, program_folder);
}

// Every set whose parts stand in the files, each recovered in turn; each
// file is read once. Done when every set is. `seen`: the files known to be
// there, for each of them.
int RecoverFromFiles(LineReport& report, const NameList& files, const std::vector<bool>& seen, bool unpack,
                     const std::string& program_folder) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!seen[i] && !FileExists(files[i])) return Missing(report, files[i]);
  }
  JobState state;
  JobRun run{report, state, program_folder, unpack};
  return RecoverFiles(run, files).done ? kExitDone : kExitFailed;
}

// One name: the part files NAME.!1, ... when any part file of NAME is
// there (NAME.!1 may be the one lost), otherwise the parts in the one file
// of that name. A folder and "-" stand for the files they give.
int Recover(const RecoverCommand& command, LineReport& report, const std::string& program_folder) {
  JobFolder folder;
  std::string error;
  if (!folder.Enter(command.into, error)) return Refused(error);
  folder.ShowNamesAsGiven(report);
  RecoverInputs inputs;
  if (!ReadRecoverInputs(command.names, folder, report, inputs, error)) {
    report.LastMessage(FatalMessage("F(02)", ShortText(error)));
    return kExitFailed;
  }
  if (inputs.names_only && inputs.files.size() == 1) {
    const ShortText& name = inputs.files.front();
    const ShortText first = StripExtension(name) + ".!1";
    if (AnyPartFileOf(StripExtension(name))) {
      JobState state;
      JobRun run{report, state, program_folder, command.unpack};
      return RecoverJob(run, first).done ? kExitDone : kExitFailed;
    }
    if (!FileExists(name)) return Missing(report, StripPath(first));
  }
  if (inputs.files.empty()) {
    report.LastMessage(FatalMessage("F(08)", "no part in: " + command.names.front()));
    return kExitFailed;
  }
  return RecoverFromFiles(report, inputs.files, inputs.seen, command.unpack, program_folder);
}

int RunCommand(const CommandLine& line, const std::string& program_folder) {
  SystemClock clock;
  LineReport report(std::cerr, StandardErrorIsTerminal(), &clock);
  report.SetVerbosity(line.verbosity);
  switch (line.action) {
    case CommandLine::Action::kSplit:
      return Split(line.split, report, program_folder);
    case CommandLine::Action::kRecover:
      return Recover(line.recover, report, program_folder);
    case CommandLine::Action::kSend:
      return RunSend(line.send, report, program_folder);
    case CommandLine::Action::kCollect:
      // A mail filter tells only what goes wrong, unless asked for more.
      if (line.verbosity == Verbosity::kNormal) report.SetVerbosity(Verbosity::kQuiet);
      return RunCollect(line.collect, report, program_folder);
    case CommandLine::Action::kSets:
      return RunSets(line.sets, report, program_folder);
    default:
      break;
  }
  return kExitUsage;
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
      std::cerr << "dovetrax: " << PrintableText(line.text) << " (dovetrax --help tells more)\n";
      return kExitUsage;
    default:
      break;
  }
  // A termination signal ends the job in order; the exit status then tells
  // the signal, as a shell gives it.
  const signals::TerminationWatch watch;
  const int status = RunCommand(line, program_folder);
  const int signal = signals::PendingTermination();
  return signal != 0 ? 128 + signal : status;
}

}  // namespace dovetrax
